#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The homework of the demo server: one store of the table's "homework", kept in memory while the server runs,
// that both the homework lists and the homework detail answer from, so that a homework listed is the homework
// whose detail, attachments and answers the detail shows, and what is done to it shows in every reply that
// follows. It answers "GetMyTasks" (newest first, `pageSize` homework of the asked classes after the "Time" /
// "Q_ID" cursor, "0" for the first page), "GetTaskDetailNew", "GetUserTaskList", "SetSupport" of answers
// ("Type" "2"), "SetTaskFileComment", "DelMyTaskAnswers" and "DelTask" (of a homework; the notices'
// "DelTask" is DemoNotices').
//
// A stored homework is one record: "id", "userid" (the publisher), "type", "content", "gradeclass" (the codes
// of the classes it went to, joined with ","), "minutesAgo" (before it was stored) in place of "time" and
// "timename", "attachments" and "answers"; "gradeclassname" may be left out (the names the publisher's class
// list gives the classes), and so is "realname" (the publisher's name). "completion" and "partakenum" come
// from the answers' authors. An answer is an answer record: "taskfileid", "userid" (its author), "head",
// "gradeclassname", "filesize", "bigurl", "comment", "minutesAgo" in place of "time", and "likers" (user ids)
// in place of "support", "supportlist" and "supportnum"; no "username". A text starting with "/" in "head",
// "smallurl" or "bigurl" is a path on the demo server. Only the publisher comments on answers and deletes the
// homework; an answer is deleted by its author or the publisher.
//
// Class codes are the app's (KWClassCode): "7001" for grade "7", class "1".
//
// Thread rules: every call may come from any thread (the server's, or a test's adding homework).
class DemoHomework {
public:
    // `users`: the table's users; `homework`: the table's "homework" (absent: none).
    DemoHomework(const nlohmann::json& users, const nlohmann::json& homework);

    // Whether this answers the request (likes of answers only: "SetSupport" with "Type" "2").
    static bool handles(std::string_view endpoint, const FakeServer::Request& request);
    // The form field naming the requesting user.
    static std::string userField(std::string_view endpoint);
    // Whether a homework has this id ("DelTask" also deletes notices, which DemoNotices keeps).
    bool holds(const std::string& id) const;
    // The reply to an endpoint that handles() names, for the user with this numeric id; `base` is the
    // server's address, for the paths in records.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                          const std::string& base);

    // Stores a homework record as described above, "minutesAgo" left out meaning now. Without an "id" (or
    // with the id of a stored one) it gets a new one. Returns its id.
    std::string addTask(nlohmann::json record);
    // Adds an answer record to the homework with this id (after its other answers); without a
    // "taskfileid" (or with a used one) it gets a new one. Returns its id, or "" when no homework has `taskid`.
    std::string addAnswer(const std::string& taskid, nlohmann::json record);

private:
    void store(nlohmann::json record);
    nlohmann::json tasks(const FakeServer::Request& request, const std::string& userId) const;
    nlohmann::json detail(const FakeServer::Request& request, const std::string& base) const;
    nlohmann::json answers(const FakeServer::Request& request, const std::string& userId,
                           const std::string& base) const;
    nlohmann::json support(const FakeServer::Request& request, const std::string& userId);
    nlohmann::json comment(const FakeServer::Request& request, const std::string& userId);
    nlohmann::json deleteAnswer(const FakeServer::Request& request, const std::string& userId);
    nlohmann::json deleteTask(const FakeServer::Request& request, const std::string& userId);
    // The homework as both the list and the detail show it: without its attachments and answers, with the
    // publisher's name and the classes' names.
    nlohmann::json shown(const nlohmann::json& task) const;
    nlohmann::json* task(const std::string& id);
    const nlohmann::json* task(const std::string& id) const;
    // The answer with this id and the homework it belongs to.
    std::pair<nlohmann::json*, nlohmann::json*> answerOf(const std::string& taskfileid);
    std::string supportList(const nlohmann::json& answer) const;
    std::string nameOf(const std::string& id) const;
    // One more than the largest numeric id of any homework or answer.
    std::string freshId() const;

    mutable std::mutex mutex_;
    nlohmann::json tasks_ = nlohmann::json::array(); // newest first
    std::map<std::string, std::string> names_;       // user id -> name
    std::map<std::string, nlohmann::json> classes_;  // user id -> class list ("myclass")
    std::size_t pageSize_ = 5;
};
