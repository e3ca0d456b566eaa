#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <string>

// The participants' view of a demo homework: "GetTaskDetail", made from what the homework detail's store
// answers ("GetTaskDetailNew" and "GetUserTaskList", DemoHomework), so both show the same homework and
// answers: the homework record with "timename", and "users", one per author of answers in the order of their
// first answer, each with "answers" ("id" the answer file's id, "timename" its hand-in time). Also who has
// answered, for the review of who finished ("GetTaskStudent").
class DemoTaskDetail {
public:
    // `detail` and `answers`: the store's replies for the homework and the requesting user.
    static nlohmann::json participants(const nlohmann::json& detail, const nlohmann::json& answers);
    // The user ids of the authors of a "GetUserTaskList" reply.
    static std::set<std::string> authors(const nlohmann::json& answers);
};
