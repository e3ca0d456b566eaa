#include "tests/support/demo/DemoHomework.h"

#include "services/KWClassCode.h"
#include "tests/support/demo/DemoFeed.h"
#include "tests/support/demo/DemoRecords.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
constexpr auto refused = &DemoRecords::refused;
constexpr auto text = &DemoRecords::text;
constexpr auto items = &DemoRecords::items;

long long number(const std::string& id) {
    try {
        return std::stoll(id);
    } catch (...) {
        return 0;
    }
}

// A record's "minutesAgo"; none (or not a number): now.
double minutesAgo(const json& record) {
    const auto minutes = record.find("minutesAgo");
    return minutes != record.end() && minutes->is_number() ? minutes->get<double>() : 0.0;
}

// A stored "minutesAgo" becomes the "time" the app reads.
void stamp(json& record) {
    record["time"] = DemoRecords::serverTime(minutesAgo(record));
    record.erase("minutesAgo");
}

// Makes `key` a list where it is anything else.
void ensureList(json& record, const char* key) {
    if (!record.contains(key) || !record[key].is_array())
        record[key] = json::array();
}

// The cursor order: newest first; of one time, the higher id first.
std::pair<std::string, long long> place(const json& task) {
    return {text(task, "time"), number(text(task, "id"))};
}

} // namespace

DemoHomework::DemoHomework(const json& users, const json& homework) {
    for (const auto& [account, user] : users.items()) {
        const std::string id = DemoFeed::userId(account, user);
        auto info = user.find("myinfo");
        names_[id] = info != user.end() && info->is_object() ? text(*info, "name") : account;
        classes_[id] = user.value("myclass", json::array());
    }
    if (!homework.is_object())
        return;
    if (auto size = homework.find("pageSize"); size != homework.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    auto tasks = homework.find("tasks");
    if (tasks == homework.end() || !tasks->is_array())
        return;
    for (const json& task : *tasks)
        if (task.is_object())
            addTask(task);
}

bool DemoHomework::handles(std::string_view endpoint, const FakeServer::Request& request) {
    if (endpoint == "SetSupport")
        return request.field("Type") == "2";
    return endpoint == "GetMyTasks" || endpoint == "GetTaskDetailNew" || endpoint == "GetUserTaskList" ||
           endpoint == "SetTaskFileComment" || endpoint == "DelMyTaskAnswers" || endpoint == "DelTask";
}

std::string DemoHomework::userField(std::string_view endpoint) {
    // The detail's two loading endpoints name their user with a lower-case u.
    return endpoint == "GetTaskDetailNew" || endpoint == "GetUserTaskList" ? "userID" : "UserID";
}

json DemoHomework::answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                          const std::string& base) {
    std::lock_guard lock(mutex_);
    if (endpoint == "GetMyTasks")
        return tasks(request, userId);
    if (endpoint == "GetTaskDetailNew")
        return detail(request, base);
    if (endpoint == "GetUserTaskList")
        return answers(request, userId, base);
    if (endpoint == "SetSupport")
        return support(request, userId);
    if (endpoint == "SetTaskFileComment")
        return comment(request, userId);
    if (endpoint == "DelMyTaskAnswers")
        return deleteAnswer(request, userId);
    if (endpoint == "DelTask")
        return deleteTask(request, userId);
    return refused();
}

bool DemoHomework::holds(const std::string& id) const {
    std::lock_guard lock(mutex_);
    return task(id) != nullptr;
}

// --- the store ---

std::string DemoHomework::addTask(json record) {
    if (!record.is_object())
        record = json::object();
    std::lock_guard lock(mutex_);
    const std::string id = text(record, "id");
    if (id.empty() || task(id))
        record["id"] = freshId();
    record["timename"] = DemoRecords::serverTime(minutesAgo(record), "%m-%d %H:%M");
    stamp(record);
    ensureList(record, "attachments");
    json answers = record.contains("answers") && record["answers"].is_array() ? record["answers"] : json::array();
    record["answers"] = json::array();
    const std::string stored = text(record, "id");
    store(std::move(record));
    json* homework = task(stored);
    for (json& answer : answers) {
        if (!answer.is_object())
            continue;
        const std::string answerId = text(answer, "taskfileid");
        if (answerId.empty() || answerOf(answerId).first)
            answer["taskfileid"] = freshId();
        stamp(answer);
        ensureList(answer, "likers");
        (*homework)["answers"].push_back(std::move(answer));
    }
    return stored;
}

std::string DemoHomework::addAnswer(const std::string& taskid, json record) {
    if (!record.is_object())
        record = json::object();
    std::lock_guard lock(mutex_);
    json* homework = task(taskid);
    if (!homework)
        return {};
    const std::string id = text(record, "taskfileid");
    if (id.empty() || answerOf(id).first)
        record["taskfileid"] = freshId();
    stamp(record);
    ensureList(record, "likers");
    const std::string stored = text(record, "taskfileid");
    (*homework)["answers"].push_back(std::move(record));
    return stored;
}

void DemoHomework::store(json record) {
    const auto at = std::upper_bound(tasks_.begin(), tasks_.end(), record,
                                     [](const json& a, const json& b) { return place(a) > place(b); });
    tasks_.insert(at, std::move(record));
}

std::string DemoHomework::freshId() const {
    long long largest = 0;
    for (const auto& homework : tasks_) {
        largest = std::max(largest, number(text(homework, "id")));
        for (const auto& answer : homework["answers"])
            largest = std::max(largest, number(text(answer, "taskfileid")));
    }
    return std::to_string(largest + 1);
}

json* DemoHomework::task(const std::string& id) {
    return const_cast<json*>(std::as_const(*this).task(id));
}

const json* DemoHomework::task(const std::string& id) const {
    for (const auto& homework : tasks_)
        if (!id.empty() && text(homework, "id") == id)
            return &homework;
    return nullptr;
}

std::pair<json*, json*> DemoHomework::answerOf(const std::string& taskfileid) {
    for (auto& homework : tasks_)
        for (auto& answer : homework["answers"])
            if (!taskfileid.empty() && text(answer, "taskfileid") == taskfileid)
                return {&answer, &homework};
    return {nullptr, nullptr};
}

std::string DemoHomework::nameOf(const std::string& id) const {
    auto it = names_.find(id);
    return it != names_.end() ? it->second : id;
}

// --- the lists ---

json DemoHomework::tasks(const FakeServer::Request& request, const std::string& userId) const {
    const auto asked = items(request.field("GradeClass"));
    const std::set<std::string> classes(asked.begin(), asked.end());
    const std::string time = request.field("Time");
    const long long id = number(request.field("Q_ID"));
    const bool first = time.empty() || time == "0";

    json page = json::array();
    for (const auto& task : tasks_) {
        if (page.size() >= pageSize_)
            break;
        const auto to = items(text(task, "gradeclass"));
        if (std::none_of(to.begin(), to.end(), [&](const std::string& code) { return classes.contains(code); }))
            continue;
        // After the cursor: older, or as old with a lower id.
        if (!first && place(task) >= std::pair(time, id))
            continue;
        std::set<std::string> authors;
        for (const auto& answer : task["answers"])
            authors.insert(text(answer, "userid"));
        json row = shown(task);
        row["partakenum"] = std::to_string(authors.size());
        row["completion"] = authors.contains(userId) ? "1" : "0";
        page.push_back(std::move(row));
    }
    return {{"state", "1"}, {"tasks", std::move(page)}};
}

json DemoHomework::shown(const json& task) const {
    json out = task;
    out.erase("attachments");
    out.erase("answers");
    const std::string publisher = text(task, "userid");
    out["realname"] = nameOf(publisher);
    if (text(task, "gradeclassname").empty()) {
        auto known = classes_.find(publisher);
        const auto names = KWClassCode::classesOf(known != classes_.end() ? known->second : json()).nameOfCode;
        std::string joined;
        for (const auto& code : items(text(task, "gradeclass"))) {
            auto name = names.find(code);
            joined += (joined.empty() ? "" : ",") + (name != names.end() ? name->second : code);
        }
        out["gradeclassname"] = joined;
    }
    return out;
}

json DemoHomework::deleteTask(const FakeServer::Request& request, const std::string& userId) {
    const std::string id = request.field("ID");
    const json* homework = task(id);
    // Only the publisher may delete a homework.
    if (!homework || text(*homework, "userid") != userId)
        return refused();
    tasks_.erase(std::find_if(tasks_.begin(), tasks_.end(), [&](const json& t) { return text(t, "id") == id; }));
    return {{"state", "1"}};
}

// --- the detail ---

json DemoHomework::detail(const FakeServer::Request& request, const std::string& base) const {
    const json* homework = task(request.field("TaskID"));
    if (!homework)
        return refused();
    json record = shown(*homework);
    record["taskid"] = text(*homework, "id");
    record["state"] = "1";
    json attachments = (*homework)["attachments"];
    for (auto& attachment : attachments)
        for (const char* key : {"smallurl", "bigurl"})
            DemoRecords::expand(attachment, key, base);
    return {{"state", "1"}, {"taskinfo", std::move(record)}, {"attachments", std::move(attachments)}};
}

std::string DemoHomework::supportList(const json& answer) const {
    std::string list;
    for (const auto& id : answer["likers"])
        if (id.is_string())
            list += (list.empty() ? "" : ",") + nameOf(id.get<std::string>());
    return list;
}

json DemoHomework::answers(const FakeServer::Request& request, const std::string& userId,
                           const std::string& base) const {
    const json* homework = task(request.field("TaskID"));
    if (!homework)
        return refused();
    json list = json::array();
    for (const auto& stored : (*homework)["answers"]) {
        json row = stored;
        const auto& likers = stored["likers"];
        row.erase("likers");
        row["username"] = nameOf(text(stored, "userid"));
        row["support"] = std::find(likers.begin(), likers.end(), userId) != likers.end() ? "1" : "0";
        row["supportlist"] = supportList(stored);
        row["supportnum"] = std::to_string(likers.size());
        for (const char* key : {"head", "bigurl"})
            DemoRecords::expand(row, key, base);
        list.push_back(std::move(row));
    }
    return {{"state", "1"}, {"usertasks", std::move(list)}};
}

json DemoHomework::support(const FakeServer::Request& request, const std::string& userId) {
    auto [answer, homework] = answerOf(request.field("RelationID"));
    const std::string opt = request.field("OPT");
    if (!answer || (opt != "1" && opt != "2"))
        return refused();
    auto& likers = (*answer)["likers"];
    auto found = std::find(likers.begin(), likers.end(), userId);
    if (opt == "1" && found == likers.end())
        likers.push_back(userId);
    else if (opt == "2" && found != likers.end())
        likers.erase(found);
    return {{"state", "1"}, {"supportlist", supportList(*answer)}, {"supportnum", std::to_string(likers.size())}};
}

json DemoHomework::comment(const FakeServer::Request& request, const std::string& userId) {
    auto [answer, homework] = answerOf(request.field("ID"));
    if (!answer || text(*homework, "userid") != userId)
        return refused();
    (*answer)["comment"] = request.field("Content");
    return {{"state", "1"}};
}

json DemoHomework::deleteAnswer(const FakeServer::Request& request, const std::string& userId) {
    const std::string id = request.field("TaskFileID");
    auto [answer, homework] = answerOf(id);
    if (!answer || (text(*answer, "userid") != userId && text(*homework, "userid") != userId))
        return refused();
    auto& list = (*homework)["answers"];
    list.erase(std::find_if(list.begin(), list.end(), [&](const json& a) { return text(a, "taskfileid") == id; }));
    return {{"state", "1"}};
}
