#include "tests/support/demo/DemoHomeworkDetail.h"

#include "tests/support/demo/DemoRecords.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using nlohmann::json;

const json& refused() {
    static const json reply = {{"state", "0"}};
    return reply;
}

// A stored "minutesAgo" becomes the "time" the app reads.
void stamp(json& record) {
    const double minutesAgo = record.value("minutesAgo", 0.0);
    record.erase("minutesAgo");
    record["time"] = DemoRecords::localTime(minutesAgo);
}

} // namespace

DemoHomeworkDetail::DemoHomeworkDetail(const json& users, const json& detail) {
    for (const auto& [account, user] : users.items()) {
        auto info = user.find("myinfo");
        names_[DemoFeed::userId(account, user)] =
            info != user.end() && info->is_object() ? DemoRecords::text(*info, "name") : account;
    }
    if (!detail.is_object() || !detail.contains("tasks") || !detail["tasks"].is_array())
        return;
    for (json homework : detail["tasks"]) {
        if (!homework.is_object())
            continue;
        stamp(homework);
        if (!homework.contains("attachments") || !homework["attachments"].is_array())
            homework["attachments"] = json::array();
        if (!homework.contains("answers") || !homework["answers"].is_array())
            homework["answers"] = json::array();
        for (auto& answer : homework["answers"]) {
            stamp(answer);
            if (!answer.contains("likers") || !answer["likers"].is_array())
                answer["likers"] = json::array();
        }
        tasks_.push_back(std::move(homework));
    }
}

bool DemoHomeworkDetail::handles(std::string_view endpoint, const FakeServer::Request& request) {
    if (endpoint == "SetSupport")
        return request.field("Type") == "2";
    return endpoint == "GetTaskDetailNew" || endpoint == "GetUserTaskList" || endpoint == "SetTaskFileComment" ||
           endpoint == "DelMyTaskAnswers" || endpoint == "DelTask";
}

std::string DemoHomeworkDetail::userField(std::string_view endpoint) {
    // The two loading endpoints name their user with a lower-case u.
    return endpoint == "GetTaskDetailNew" || endpoint == "GetUserTaskList" ? "userID" : "UserID";
}

json DemoHomeworkDetail::answer(std::string_view endpoint, const FakeServer::Request& request,
                                const DemoFeed::User& user, const std::string& base) {
    std::lock_guard lock(mutex_);
    if (endpoint == "GetTaskDetailNew")
        return detail(request, base);
    if (endpoint == "GetUserTaskList")
        return answers(request, user, base);
    if (endpoint == "SetSupport")
        return support(request, user);
    if (endpoint == "SetTaskFileComment")
        return comment(request, user);
    if (endpoint == "DelMyTaskAnswers")
        return deleteAnswer(request, user);
    if (endpoint == "DelTask")
        return deleteTask(request, user);
    return refused();
}

bool DemoHomeworkDetail::holds(const std::string& taskid) const {
    std::lock_guard lock(mutex_);
    return task(taskid) != nullptr;
}

json* DemoHomeworkDetail::task(const std::string& taskid) {
    return const_cast<json*>(std::as_const(*this).task(taskid));
}

const json* DemoHomeworkDetail::task(const std::string& taskid) const {
    for (const auto& homework : tasks_)
        if (!taskid.empty() && DemoRecords::text(homework, "taskid") == taskid)
            return &homework;
    return nullptr;
}

std::pair<json*, json*> DemoHomeworkDetail::answerOf(const std::string& taskfileid) {
    for (auto& homework : tasks_)
        for (auto& answer : homework["answers"])
            if (!taskfileid.empty() && DemoRecords::text(answer, "taskfileid") == taskfileid)
                return {&answer, &homework};
    return {nullptr, nullptr};
}

std::string DemoHomeworkDetail::nameOf(const std::string& id) const {
    auto it = names_.find(id);
    return it != names_.end() ? it->second : id;
}

std::string DemoHomeworkDetail::supportList(const json& answer) const {
    std::string list;
    for (const auto& id : answer["likers"])
        if (id.is_string())
            list += (list.empty() ? "" : ",") + nameOf(id.get<std::string>());
    return list;
}

json DemoHomeworkDetail::detail(const FakeServer::Request& request, const std::string& base) const {
    const json* homework = task(request.field("TaskID"));
    if (!homework)
        return refused();
    json record = *homework;
    json attachments = record["attachments"];
    record.erase("attachments");
    record.erase("answers");
    record["realname"] = nameOf(DemoRecords::text(record, "userid"));
    record["state"] = "1";
    for (auto& attachment : attachments)
        for (const char* key : {"smallurl", "bigurl"})
            DemoRecords::expand(attachment, key, base);
    return {{"state", "1"}, {"taskinfo", std::move(record)}, {"attachments", std::move(attachments)}};
}

std::string DemoHomeworkDetail::addAnswer(const std::string& taskid, json answer) {
    std::lock_guard lock(mutex_);
    json* homework = task(taskid);
    if (!homework)
        return "";
    long long last = 0;
    for (const auto& each : tasks_)
        for (const auto& stored : each["answers"])
            last = std::max(last, std::atoll(DemoRecords::text(stored, "taskfileid").c_str()));
    answer["taskfileid"] = std::to_string(last + 1);
    answer["likers"] = json::array();
    stamp(answer);
    (*homework)["answers"].push_back(answer);
    return answer["taskfileid"];
}

json DemoHomeworkDetail::answers(const FakeServer::Request& request, const DemoFeed::User& user,
                                 const std::string& base) const {
    const json* homework = task(request.field("TaskID"));
    if (!homework)
        return refused();
    json list = json::array();
    for (const auto& stored : (*homework)["answers"]) {
        json shown = stored;
        const auto& likers = stored["likers"];
        shown.erase("likers");
        shown["username"] = nameOf(DemoRecords::text(stored, "userid"));
        shown["support"] = std::find(likers.begin(), likers.end(), user.id) != likers.end() ? "1" : "0";
        shown["supportlist"] = supportList(stored);
        shown["supportnum"] = std::to_string(likers.size());
        for (const char* key : {"head", "bigurl"})
            DemoRecords::expand(shown, key, base);
        list.push_back(std::move(shown));
    }
    return {{"state", "1"}, {"usertasks", std::move(list)}};
}

json DemoHomeworkDetail::support(const FakeServer::Request& request, const DemoFeed::User& user) {
    auto [answer, homework] = answerOf(request.field("RelationID"));
    const std::string opt = request.field("OPT");
    if (!answer || (opt != "1" && opt != "2"))
        return refused();
    auto& likers = (*answer)["likers"];
    auto found = std::find(likers.begin(), likers.end(), user.id);
    if (opt == "1" && found == likers.end())
        likers.push_back(user.id);
    else if (opt == "2" && found != likers.end())
        likers.erase(found);
    return {{"state", "1"}, {"supportlist", supportList(*answer)}, {"supportnum", std::to_string(likers.size())}};
}

json DemoHomeworkDetail::comment(const FakeServer::Request& request, const DemoFeed::User& user) {
    auto [answer, homework] = answerOf(request.field("ID"));
    if (!answer || DemoRecords::text(*homework, "userid") != user.id)
        return refused();
    (*answer)["comment"] = request.field("Content");
    return {{"state", "1"}};
}

json DemoHomeworkDetail::deleteAnswer(const FakeServer::Request& request, const DemoFeed::User& user) {
    const std::string id = request.field("TaskFileID");
    auto [answer, homework] = answerOf(id);
    if (!answer ||
        (DemoRecords::text(*answer, "userid") != user.id && DemoRecords::text(*homework, "userid") != user.id))
        return refused();
    auto& list = (*homework)["answers"];
    list.erase(std::find_if(list.begin(), list.end(),
                            [&](const json& a) { return DemoRecords::text(a, "taskfileid") == id; }));
    return {{"state", "1"}};
}

json DemoHomeworkDetail::deleteTask(const FakeServer::Request& request, const DemoFeed::User& user) {
    const std::string id = request.field("ID");
    const json* homework = task(id);
    if (!homework || DemoRecords::text(*homework, "userid") != user.id)
        return refused();
    tasks_.erase(std::find_if(tasks_.begin(), tasks_.end(),
                              [&](const json& t) { return DemoRecords::text(t, "taskid") == id; }));
    return {{"state", "1"}};
}
