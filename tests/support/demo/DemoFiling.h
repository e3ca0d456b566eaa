#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Filing under textbook units on the demo server: the textbook editions ("GetMyEditions") and each
// edition's units ("GetMyEditionUnits" by "UnitCode") from the demo table's "filing"
// ({"editions": [{"ename", "ecode"}], "units": {ECODE: [{"ucode", "uname"}]}}), the cloud-disk upload
// handler "muploadv2.ashx" and the move of a filed file to another unit ("SetMyFileUnitCode"). Uploaded
// files are kept in memory while the server runs (their bytes are counted, not kept): an upload is taken
// when its "Size" is the body's length, its "type" one of ".mp3", ".mp4", ".jpg" and its "aid" a unit of
// the table (a 21-character code); a move when the file is the user's own and the unit one of the table.
//
// Thread rules: every call may come from any thread (the server's).
class DemoFiling {
public:
    struct File {
        std::string id;
        std::string owner; // the user's numeric id
        std::string name;
        std::string type;
        std::string unit;
        std::size_t size = 0;
    };

    // `filing`: the table's "filing" (absent: no editions).
    explicit DemoFiling(const nlohmann::json& filing);

    static bool handles(std::string_view endpoint);
    // The field or query value that names the requesting user.
    static std::string userField(std::string_view endpoint);

    // The reply to an endpoint that handles() names, for the user of that numeric id; `base` begins the
    // addresses of uploaded files.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                          const std::string& base);
    std::vector<File> files() const;

private:
    bool knownUnit(const std::string& code) const;
    nlohmann::json upload(const FakeServer::Request& request, const std::string& userId, const std::string& base);
    nlohmann::json move(const FakeServer::Request& request, const std::string& userId);

    mutable std::mutex mutex_;
    nlohmann::json editions_ = nlohmann::json::array();
    nlohmann::json units_ = nlohmann::json::object();
    std::vector<File> files_;
};
