#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <string_view>

// The homework of the demo server: the table's "homework", kept in memory while the server runs, so that a
// homework deleted shows no more in the lists that follow. It answers "GetMyTasks" (newest first,
// `pageSize` homework of the asked classes after the "Time" / "Q_ID" cursor, "0" for the first page) and
// "DelTask" (only the homework's publisher may delete it).
//
// A stored homework is a record as the app reads it with "minutesAgo" in place of "time" and "timename"
// (set when the server starts), "gradeclass" (the class it went to) and "answeredBy" (the user ids who have
// answered, giving "completion" and "partakenum"), and without names: "realname" is the publisher's, and
// "gradeclassname" the name the publisher's class list gives the class.
//
// Class codes are the app's: "grade" and "classid" of a class list entry in three digits ("7001"), as the
// users' "gradeclass" holds them.
//
// Thread rules: every call may come from any thread (the server's).
class DemoHomework {
public:
    // Who asks, as the demo server found them.
    struct User {
        std::string id;         // the numeric user id, as text
        nlohmann::json myclass; // the user's class list
    };

    // `users`: the table's users; `homework`: the table's "homework" (absent: none).
    DemoHomework(const nlohmann::json& users, const nlohmann::json& homework);

    static bool handles(std::string_view endpoint);
    // Whether a homework has this id ("DelTask" also deletes notices, which DemoNotices keeps).
    bool holds(const std::string& id) const;
    // The reply to an endpoint that handles() names, for `user`.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const User& user);

    // A homework published now (a record as the table holds it, without "minutesAgo"), newest of all.
    void add(nlohmann::json task);

private:
    nlohmann::json tasks(const FakeServer::Request& request, const User& user) const;
    nlohmann::json deleteTask(const FakeServer::Request& request, const User& user);
    nlohmann::json shown(const nlohmann::json& task, const User& user) const;

    mutable std::mutex mutex_;
    nlohmann::json tasks_ = nlohmann::json::array(); // newest first
    nlohmann::json users_;
    std::size_t pageSize_ = 5;
};
