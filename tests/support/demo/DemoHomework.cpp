#include "tests/support/demo/DemoHomework.h"

#include "tests/support/demo/DemoFeed.h"
#include "tests/support/demo/DemoRecords.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace {

using nlohmann::json;
constexpr auto refused = &DemoRecords::refused;
constexpr auto text = &DemoRecords::text;

long long number(const std::string& id) {
    try {
        return std::stoll(id);
    } catch (...) {
        return 0;
    }
}

} // namespace

DemoHomework::DemoHomework(const json& users, const json& homework) : users_(users) {
    if (!homework.is_object())
        return;
    if (auto size = homework.find("pageSize"); size != homework.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    auto tasks = homework.find("tasks");
    if (tasks == homework.end() || !tasks->is_array())
        return;
    for (json task : *tasks) {
        if (!task.is_object())
            continue;
        const double minutesAgo = task.value("minutesAgo", 0.0);
        task.erase("minutesAgo");
        task["time"] = DemoRecords::localTime(minutesAgo, "%Y-%m-%d %H:%M:%S");
        task["timename"] = DemoRecords::localTime(minutesAgo, "%m-%d %H:%M");
        if (!task.contains("answeredBy") || !task["answeredBy"].is_array())
            task["answeredBy"] = json::array();
        tasks_.push_back(std::move(task));
    }
    // Newest first; of one time, the higher id first (the order the cursor walks).
    std::stable_sort(tasks_.begin(), tasks_.end(), [](const json& a, const json& b) {
        return std::pair(text(a, "time"), number(text(a, "id"))) > std::pair(text(b, "time"), number(text(b, "id")));
    });
}

bool DemoHomework::handles(std::string_view endpoint) {
    return endpoint == "GetMyTasks" || endpoint == "DelTask";
}

json DemoHomework::answer(std::string_view endpoint, const FakeServer::Request& request, const User& user) {
    std::lock_guard lock(mutex_);
    if (endpoint == "GetMyTasks")
        return tasks(request, user);
    if (endpoint == "DelTask")
        return deleteTask(request, user);
    return refused();
}

json DemoHomework::tasks(const FakeServer::Request& request, const User& user) const {
    std::set<std::string> classes;
    const std::string asked = request.field("GradeClass");
    std::size_t from = 0;
    for (std::size_t at = 0; at != std::string::npos; from = at + 1) {
        at = asked.find(',', from);
        const std::string code = asked.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!code.empty())
            classes.insert(code);
    }
    const std::string time = request.field("Time");
    const long long id = number(request.field("Q_ID"));
    const bool first = time.empty() || time == "0";

    json page = json::array();
    for (const auto& task : tasks_) {
        if (page.size() >= pageSize_)
            break;
        if (!classes.contains(text(task, "gradeclass")))
            continue;
        // After the cursor: older, or as old with a lower id.
        if (!first && std::pair(text(task, "time"), number(text(task, "id"))) >= std::pair(time, id))
            continue;
        page.push_back(shown(task, user));
    }
    return {{"state", "1"}, {"tasks", std::move(page)}};
}

json DemoHomework::shown(const json& task, const User& user) const {
    json out = task;
    out.erase("answeredBy");
    out.erase("gradeclass");
    const auto& answered = task["answeredBy"];
    out["partakenum"] = std::to_string(answered.size());
    out["completion"] = std::find(answered.begin(), answered.end(), json(user.id)) != answered.end() ? "1" : "0";
    const std::string publisher = text(task, "userid");
    out["realname"] = publisher;
    if (text(task, "gradeclassname").empty())
        out["gradeclassname"] = text(task, "gradeclass");
    for (const auto& [account, record] : users_.items()) {
        if (DemoFeed::userId(account, record) != publisher)
            continue;
        out["realname"] = text(record.value("myinfo", json::object()), "name");
        for (const auto& entry : record.value("myclass", json::array()))
            if (entry.is_object() && text(entry, "classid") == text(task, "gradeclass"))
                out["gradeclassname"] = text(entry, "name");
    }
    return out;
}

bool DemoHomework::holds(const std::string& id) const {
    std::lock_guard lock(mutex_);
    return !id.empty() &&
           std::any_of(tasks_.begin(), tasks_.end(), [&](const json& task) { return text(task, "id") == id; });
}

json DemoHomework::deleteTask(const FakeServer::Request& request, const User& user) {
    const std::string id = request.field("ID");
    auto task =
        std::find_if(tasks_.begin(), tasks_.end(), [&](const json& t) { return !id.empty() && text(t, "id") == id; });
    // Only the publisher may delete a homework.
    if (task == tasks_.end() || text(*task, "userid") != user.id)
        return refused();
    tasks_.erase(task);
    return {{"state", "1"}};
}

void DemoHomework::add(json task) {
    std::lock_guard lock(mutex_);
    task["time"] = DemoRecords::localTime(0, "%Y-%m-%d %H:%M:%S");
    task["timename"] = DemoRecords::localTime(0, "%m-%d %H:%M");
    task["answeredBy"] = json::array();
    tasks_.insert(tasks_.begin(), std::move(task));
}
