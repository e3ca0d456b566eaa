#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <set>
#include <string>
#include <string_view>

// A teacher's personal notices and homework reminders on the demo server: "GetTaskStudent" lists the
// students (user type "1") of the asked classes, in the table's order, from the users' "myinfo" "gradeclass",
// "state" "1" for those who have answered the homework asked about; "SetMsg" keeps the message (with the
// homework it reminds of, "RelationID") for every recipient while the server runs, for the recipients'
// received messages (DemoInbox). A message needs a sender, a text, a kind ("TagID") and recipients who are
// all users of the table; anything else is refused.
//
// Thread rules: every call may come from any thread (the server's).
class DemoMessages {
public:
    static bool handles(std::string_view endpoint);

    // The reply to an endpoint that handles() names; `users` is the table's "users", `sender` the
    // requesting user's numeric id ("" when unknown), `finished` the ids of those who answered the homework.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const nlohmann::json& users,
                          const std::string& sender, const std::set<std::string>& finished = {});

    // The messages sent so far: {"from", "to", "content", "tagid", "relationid", "time"}, one per recipient, in
    // order; the recipients' inbox (DemoInbox) lists them.
    nlohmann::json messages() const;

private:
    nlohmann::json students(const FakeServer::Request& request, const nlohmann::json& users,
                            const std::set<std::string>& finished) const;
    nlohmann::json send(const FakeServer::Request& request, const nlohmann::json& users, const std::string& sender);

    mutable std::mutex mutex_;
    nlohmann::json messages_ = nlohmann::json::array();
};
