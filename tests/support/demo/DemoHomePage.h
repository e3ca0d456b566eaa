#pragma once

#include "tests/support/FakeServer.h"
#include "tests/support/demo/DemoFeed.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The teacher home page's legacy API (addresses under "/v1/"): "GetQuans" (the notices and homework of the
// classes named by "GradeClass", newest first, `pageSize` a page, older than the "time" cursor), "DelTask"
// (the user's own entry) and "SetSupport" ("OPT" "1" likes, "2" takes the like back). The entries come from
// the demo table's "homePage" and are kept in memory while the server runs, so likes and deletions show in
// the pages that follow.
//
// A stored entry is a record as the app reads it, with "minutesAgo" in place of "time" (set when the
// server starts) and "likers" (user ids) in place of "support", "supportnum" and "supportlist". Names come
// from the user records. An entry with "errorPage": true breaks the legacy server: a like or a deletion of
// it is answered with the server's HTML error page (HTTP 500), not JSON.
//
// Thread rules: every call may come from any thread (the server's).
class DemoHomePage {
public:
    // `users`: the table's users; `homePage`: the table's "homePage" (absent: no entries).
    DemoHomePage(const nlohmann::json& users, const nlohmann::json& homePage);

    // Whether the request is one of the legacy API's.
    static bool handles(const FakeServer::Request& request);
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const DemoFeed::User& user);
    // Takes the entry with this id off the list (a homework deleted in its detail), if it is there.
    void drop(const std::string& id);

private:
    nlohmann::json quans(const FakeServer::Request& request, const DemoFeed::User& user) const;
    nlohmann::json remove(const FakeServer::Request& request, const DemoFeed::User& user);
    nlohmann::json like(const FakeServer::Request& request, const DemoFeed::User& user);
    nlohmann::json shown(const nlohmann::json& entry, const std::string& userId) const;
    // Whether the entry breaks the server (its "errorPage").
    static bool breaks(const nlohmann::json& entry);
    std::string names(const nlohmann::json& ids) const;

    mutable std::mutex mutex_;
    nlohmann::json entries_ = nlohmann::json::array(); // newest first
    std::map<std::string, std::string> names_;         // user id -> name
    std::size_t pageSize_ = 5;
};
