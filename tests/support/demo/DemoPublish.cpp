/*
 * Publishes a teacher's homework ("SetTaskFileKey") and class notices ("SetNotice") on the demo
 * server. Both check the asked classes against the user's "myclass" with chosenClasses() and take
 * ids from nextId(). Homework checks its type, text and attached file keys, then adds one task per
 * class, all with the same text and attachments, and replies with the first task's id. A notice
 * becomes a single class notice that names all the chosen classes.
 */
#include "tests/support/demo/DemoPublish.h"

#include "platform/core/Json.h"
#include "tests/support/demo/DemoRecords.h"

#include <fmt/format.h>

#include <map>
#include <sstream>
#include <vector>

namespace {

using nlohmann::json;

// The classes of the list that the comma-separated codes name, as code -> name, in the order asked; empty
// when any code is not one of them.
std::vector<std::pair<std::string, std::string>> chosenClasses(const std::string& codes, const json& myclass) {
    // Codes are the grade followed by the class number padded to three digits: grade "7" with
    // classid "2" gives "7002". An entry whose "classid" does not parse as a number is skipped.
    std::map<std::string, std::string> names;
    for (const auto& entry : myclass.is_array() ? myclass : json::array()) {
        if (!entry.is_object())
            continue;
        int number = 0;
        try {
            number = std::stoi(DemoRecords::text(entry, "classid"));
        } catch (...) {
            continue;
        }
        names[fmt::format("{}{:03}", DemoRecords::text(entry, "grade"), number)] = DemoRecords::text(entry, "name");
    }
    std::vector<std::pair<std::string, std::string>> out;
    std::stringstream split(codes);
    // Each comma-separated code must be known, and one unknown code empties the whole result so
    // the caller refuses. An empty string gives no codes, and therefore a refusal too.
    for (std::string code; std::getline(split, code, ',');) {
        auto found = names.find(code);
        if (found == names.end())
            return {};
        out.emplace_back(code, found->second);
    }
    return out;
}

} // namespace

bool DemoPublish::handles(std::string_view endpoint) {
    return endpoint == "SetTaskFileKey" || endpoint == "SetNotice";
}

json DemoPublish::answer(std::string_view endpoint, const FakeServer::Request& request, const User& user) {
    if (endpoint == "SetTaskFileKey")
        return homework(request, user);
    if (endpoint == "SetNotice")
        return notice(request, user);
    return DemoRecords::refused();
}

std::string DemoPublish::nextId() {
    std::lock_guard lock(mutex_);
    // Incremented under the lock, so requests running at the same time get different ids.
    return std::to_string(nextId_++);
}

json DemoPublish::homework(const FakeServer::Request& request, const User& user) {
    const std::string type = request.field("Type");
    const std::string content = request.field("Content");
    const auto classes = chosenClasses(request.field("GradeClass"), user.myclass);
    // Refused unless the type is "21", "22" or "23", the text is non-empty and the classes are
    // valid.
    if ((type != "21" && type != "22" && type != "23") || content.empty() || classes.empty())
        return DemoRecords::refused();
    json attachments = json::array();
    // Files are optional, but when "files" is present it must parse to a non-empty array.
    if (request.hasField("files")) {
        const json list = platform::json::parse(request.field("files")).value_or(nullptr);
        if (!list.is_array() || list.empty())
            return DemoRecords::refused();
        for (const auto& entry : list) {
            // Each entry's "filekey" must resolve to a stored path; an entry that is not an object
            // looks up "" instead. The small and big URLs are the same path.
            const auto path = files_.storedPath(entry.is_object() ? DemoRecords::text(entry, "filekey") : "");
            if (!path)
                return DemoRecords::refused();
            attachments.push_back({{"id", DemoRecords::text(entry, "filekey")},
                                   {"filetype", DemoRecords::text(entry, "filetype")},
                                   {"smallurl", *path},
                                   {"bigurl", *path}});
        }
    }
    // Each class gets its own task with its own id, and the reply names the first one.
    std::string first;
    for (const auto& [code, name] : classes) {
        const std::string id = homework_.addTask({{"id", nextId()},
                                                  {"userid", user.id},
                                                  {"type", type},
                                                  {"gradeclass", code},
                                                  {"gradeclassname", name},
                                                  {"content", content},
                                                  {"attachments", attachments},
                                                  {"answers", json::array()}});
        if (first.empty())
            first = id;
    }
    return {{"state", 1}, {"info", {{"id", first}}}};
}

json DemoPublish::notice(const FakeServer::Request& request, const User& user) {
    const std::string content = request.field("Content");
    const auto classes = chosenClasses(request.field("GradeClass"), user.myclass);
    if (content.empty() || classes.empty())
        return DemoRecords::refused();
    // Class names are joined by commas in the order asked.
    std::string names;
    for (const auto& [code, name] : classes)
        names += (names.empty() ? "" : ",") + name;
    const std::string id = nextId();
    // One notice covers all the chosen classes, stored with type 10.
    notices_.addClassNotice({{"id", id},
                             {"userid", user.id},
                             {"type", 10},
                             {"gradeclassname", names},
                             {"content", content},
                             {"partakenum", ""}});
    return {{"state", 1}, {"info", {{"id", id}}}};
}
