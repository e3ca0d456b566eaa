#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>

// The micro-education articles of the demo server: the table's "microEducation". It answers
// "GetWeiJiaoYu" (the articles newest first, `pageSize` a page, older than the "Time" cursor, "0" for the
// first page; "flag" "1" keeps those of the asking user's school) and serves each article's page, the
// HTML the article screen opens at "/v2/<id>/GetWJYDetail".
//
// An article is a record as the app reads it ("id", "title", "imageurl", "introduction", "content") with
// "school" and "minutesAgo", which becomes its "time" (DemoRecords::serverTime); an "imageurl" starting
// with "/" is a picture of this server.
// "schools" maps an account to its school. The articles do not change while the server runs.
//
// Thread rules: every call may come from any thread (the server's); nothing changes after construction.
class DemoArticles {
public:
    static constexpr const char* kListEndpoint = "GetWeiJiaoYu";
    static constexpr const char* kPageEndpoint = "GetWJYDetail";
    // The field naming the asking user (the app sends its account id there).
    static constexpr const char* kUserField = "schoolid";

    // `articles`: the table's "microEducation" (absent: none).
    explicit DemoArticles(const nlohmann::json& articles);

    static bool handles(std::string_view endpoint) { return endpoint == kListEndpoint; }
    // The reply to "GetWeiJiaoYu" for the user of that account (the key in the table's "users").
    nlohmann::json answer(const FakeServer::Request& request, const std::string& account,
                          const std::string& base) const;
    // Answers each article's page on the server, under the main API's path `apiPath` ("/v2/").
    void servePages(FakeServer& server, const std::string& apiPath) const;

private:
    nlohmann::json articles_ = nlohmann::json::array(); // newest first
    std::map<std::string, std::string> schools_;        // account -> school
    std::size_t pageSize_ = 3;
};
