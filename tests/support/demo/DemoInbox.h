#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <string_view>

// The messages users receive on the demo server: "GetMyMsgs" with "Type" "10" (newest first, `pageSize` a
// page, older than the "time" cursor) and "GetMsgCount" (how many received messages are unread: a "state"
// other than 10). What a user has received is the table's "inbox" (homework reminders, reviews of answers
// and personal notices sent before the server started) together with what the caller passes in as
// received since: the personal notices of the table's "notices" (DemoNotices) and what teachers send while
// the server runs ("SetMsg", DemoMessages).
//
// An inbox record is a message as the app reads it ("tagid", "content", "relationid", "recipientid",
// "state") with "userid" (the sender, whose name and picture the reply carries), "to" (the recipient's
// user id) and "minutesAgo" (before the server started) in place of "time".
//
// Thread rules: every call may come from any thread (the server's).
class DemoInbox {
public:
    // `users`: the table's users; `inbox`: the table's "inbox" (absent: none).
    DemoInbox(const nlohmann::json& users, const nlohmann::json& inbox);

    static bool handles(std::string_view endpoint, const FakeServer::Request& request);
    // The reply for the user of that numeric id; `sent` holds what else the user has received, as records
    // with "from", "to", "content", "tagid", "time" and, for a reminder, "relationid".
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                          const nlohmann::json& sent) const;

private:
    // Everything the user has received, newest first.
    nlohmann::json received(const std::string& userId, const nlohmann::json& sent) const;
    nlohmann::json shown(nlohmann::json record, const std::string& sender) const;

    mutable std::mutex mutex_;
    nlohmann::json inbox_ = nlohmann::json::array();
    nlohmann::json users_ = nlohmann::json::object(); // user id -> {"name", "head"}
    std::size_t pageSize_ = 4;
};
