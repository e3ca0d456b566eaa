#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The notices of the demo server: the class notices and personal notices of the demo table's "notices",
// kept in memory while the server runs, so that a deleted notice stays deleted. It answers "GetMyNotices"
// (the user's class notices, newest first, `pageSize` a page, older than the "time" cursor), "DelNotice"
// and "DelTask" (the user's own class notice), "GetNoticeDetail" (a notice by "ID"; a gone one has no
// "notice") and "GetMyMsgs" ("Type" "5": the personal notices the user sent). The personal notices sent to
// a user are listed with the rest of what the user received (DemoInbox), from received().
//
// A stored notice is a record as the app reads it, with "minutesAgo" in place of "time" (set when the
// server starts) and "likers" (user ids) in place of "support", "supportnum" and "supportlist"; a personal
// notice has "recipients" (user ids) in place of "recipientid" and "recipientname". Names come from the
// user records.
//
// Thread rules: every call may come from any thread (the server's).
class DemoNotices {
public:
    // `users`: the table's users; `notices`: the table's "notices" (absent: none).
    DemoNotices(const nlohmann::json& users, const nlohmann::json& notices);

    static bool handles(std::string_view endpoint);
    // The reply to an endpoint that handles() names, for the user of that numeric id.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId);
    // The personal notices sent to the user: {"from", "to", "content", "tagid", "time"}, newest first.
    nlohmann::json received(const std::string& userId) const;

    // A class notice sent now (a record as the table holds it, without "minutesAgo"), newest of all.
    void addClassNotice(nlohmann::json notice);

private:
    nlohmann::json myNotices(const FakeServer::Request& request, const std::string& userId) const;
    nlohmann::json detail(const FakeServer::Request& request, const std::string& userId) const;
    nlohmann::json deleteNotice(const FakeServer::Request& request, const std::string& userId);
    nlohmann::json myMsgs(const FakeServer::Request& request, const std::string& userId) const;
    // The record as the app receives it, for the user.
    nlohmann::json shown(const nlohmann::json& record, const std::string& userId) const;
    std::string names(const nlohmann::json& ids) const;

    mutable std::mutex mutex_;
    nlohmann::json notices_ = nlohmann::json::array(); // newest first
    nlohmann::json msgs_ = nlohmann::json::array();    // newest first
    std::map<std::string, std::string> names_;         // user id -> name
    std::size_t pageSize_ = 3;
};
