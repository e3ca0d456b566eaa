#pragma once

#include "tests/support/FakeServer.h"
#include "tests/support/demo/DemoFeed.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The homework detail of the demo server: the homeworks of the demo table's "homeworkDetail", with their
// attachments and answer files, kept in memory while the server runs, so that likes, comments and deletions
// show in the replies that follow. It answers "GetTaskDetailNew", "GetUserTaskList", "SetSupport" of answers
// ("Type" "2"), "SetTaskFileComment", "DelMyTaskAnswers" and "DelTask".
//
// A stored homework is the detail's homework record with "minutesAgo" in place of "time", without
// "realname" (the publisher's name comes from the users), with its "attachments" and its "answers"; an answer
// is an answer record with "minutesAgo" in place of "time", "likers" (user ids) in place of "support",
// "supportlist" and "supportnum", and without "username". A text starting with "/" in "head", "smallurl" or
// "bigurl" is a path on the demo server. Only the publisher comments on answers and deletes the homework; an
// answer is deleted by its author or the publisher.
//
// Thread rules: every call may come from any thread (the server's).
class DemoHomeworkDetail {
public:
    // `users`: the table's users; `detail`: the table's "homeworkDetail" (absent: no homework).
    DemoHomeworkDetail(const nlohmann::json& users, const nlohmann::json& detail);

    // Whether this answers the request (likes of answers only: "SetSupport" with "Type" "2").
    static bool handles(std::string_view endpoint, const FakeServer::Request& request);
    // The form field naming the requesting user.
    static std::string userField(std::string_view endpoint);
    // Whether a homework of the detail has this id ("DelTask" also deletes the lists' homework and notices).
    bool holds(const std::string& taskid) const;

    // Adds a handed-in answer (an answer record without "taskfileid", "time" and "likers") to the homework;
    // its new "taskfileid", or "" when there is no such homework.
    std::string addAnswer(const std::string& taskid, nlohmann::json answer);
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const DemoFeed::User& user,
                          const std::string& base);

private:
    nlohmann::json detail(const FakeServer::Request& request, const std::string& base) const;
    nlohmann::json answers(const FakeServer::Request& request, const DemoFeed::User& user,
                           const std::string& base) const;
    nlohmann::json support(const FakeServer::Request& request, const DemoFeed::User& user);
    nlohmann::json comment(const FakeServer::Request& request, const DemoFeed::User& user);
    nlohmann::json deleteAnswer(const FakeServer::Request& request, const DemoFeed::User& user);
    nlohmann::json deleteTask(const FakeServer::Request& request, const DemoFeed::User& user);
    nlohmann::json* task(const std::string& taskid);
    const nlohmann::json* task(const std::string& taskid) const;
    // The answer with this id and the homework it belongs to.
    std::pair<nlohmann::json*, nlohmann::json*> answerOf(const std::string& taskfileid);
    std::string supportList(const nlohmann::json& answer) const;
    std::string nameOf(const std::string& id) const;

    mutable std::mutex mutex_;
    nlohmann::json tasks_ = nlohmann::json::array();
    std::map<std::string, std::string> names_; // user id -> name
};
