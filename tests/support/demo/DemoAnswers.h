#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <set>
#include <string>
#include <string_view>

class DemoCompose;
class DemoHomework;

// A student's answers handed in on the demo server, which then show in the homework detail's answers
// (DemoHomework::addAnswer):
//   - "CheckUpload": whether the whole file (its "Filecode", the MD5 of its Base64 text) is already an
//     answer of this student to this homework ("state" "1") or not ("0");
//   - "SetUserTask": the whole file as the body, checked against its "Size" and "Filecode", kept and served
//     under /demo/answers/FILECODE.jpg; answers {"state", "id", "url"};
//   - "SetUserTaskFileKey": the "files" list of file keys of the chunked file service (DemoCompose); answers
//     {"state", "tfid"} (the last new answer's id).
// The homework and the student come from the answer key "U" ("publisher|homework|account"); the server
// leaves a request whose key names no user to its table.
//
// Thread rules: every call may come from any thread (the server's).
class DemoAnswers {
public:
    DemoAnswers(DemoHomework& detail, DemoCompose& compose, FakeServer& server);

    static bool handles(std::string_view endpoint);
    // The account the answer key names ("" when it names none).
    static std::string accountOf(const FakeServer::Request& request);
    // `userId` and `user` (the table's record) are the account's.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                          const nlohmann::json& user, const std::string& base);

private:
    nlohmann::json check(const FakeServer::Request& request, const std::string& userId);
    nlohmann::json wholeFile(const FakeServer::Request& request, const std::string& userId, const nlohmann::json& user,
                             const std::string& base);
    nlohmann::json fileKeys(const FakeServer::Request& request, const std::string& userId, const nlohmann::json& user);
    // The answer record of a new file of the user.
    static nlohmann::json record(const std::string& userId, const nlohmann::json& user, long long size,
                                 const std::string& bigurl);

    DemoHomework& detail_;
    DemoCompose& compose_;
    FakeServer& server_;
    std::mutex mutex_;
    std::set<std::string> handedIn_; // "homework|user|filecode"
};
