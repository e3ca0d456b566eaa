#pragma once

#include "tests/support/FakeServer.h"
#include "tests/support/demo/DemoFeed.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

// Composing a class-circle post on the demo server: the chunked file service the app uploads photos to
// ("/Upload/ExistFile", "/block/init", "/block/bput", "/block/mkfile" on the server itself, kept in memory and
// served back under /demo/files/KEY.jpg) and "SetFeedFileKey", which adds the post to the DemoFeed, so the
// next page of the feed shows it. Policies are read but their signatures are not checked: the demo runs with
// whatever signing key the app's settings hold. A post needs a text or stored files; a file key the service
// does not hold refuses it.
//
// Thread rules: every call may come from any thread (the server's).
class DemoCompose {
public:
    // The feed gets the posts; the server serves the stored pictures.
    DemoCompose(DemoFeed& feed, FakeServer& server);

    // The chunked service's steps, named by the last part of their path.
    static bool handlesFileStep(std::string_view endpoint);
    nlohmann::json fileStep(std::string_view endpoint, const FakeServer::Request& request, const std::string& base);

    static constexpr const char* kPostEndpoint = "SetFeedFileKey";
    // The path on this server of the file the service keeps under `key`; "" for a key it does not hold.
    std::string storedPath(const std::string& key);
    // The post's author is named by "Userid"; `head` is the author's picture path on this server ("" none).
    nlohmann::json post(const FakeServer::Request& request, const DemoFeed::User& user, const std::string& head);

private:
    struct Upload {
        std::string hash;
        std::string type;
        std::int64_t blocks = 0;
        std::map<std::int64_t, std::string> received;
    };

    nlohmann::json exist(const FakeServer::Request& request);
    // The blocks go to `base`, this server.
    nlohmann::json init(const nlohmann::json& policy, const std::string& base);
    nlohmann::json block(const FakeServer::Request& request, const nlohmann::json& policy);
    nlohmann::json merge(const nlohmann::json& policy);

    DemoFeed& feed_;
    FakeServer& server_;
    std::mutex mutex_;
    std::map<std::string, Upload> uploads_;         // by SaveToken
    std::map<std::string, std::string> keysByHash_; // whole-file MD5 -> key
    std::map<std::string, std::string> extensions_; // key -> extension
    std::uint64_t next_ = 1;
    // The photos of new posts are numbered after the demo table's own.
    static constexpr int kFirstFileId = 1000;
    int nextFileId_ = 0;
};
