/*
 * Answers a teacher's student list and message sending on the demo server. answer() refuses an
 * empty sender, then dispatches by endpoint. students() reads only its arguments, so it takes no
 * lock. send() checks every field and recipient before it locks and appends. messages() hands a
 * copy of everything sent to the inbox side.
 */
#include "tests/support/demo/DemoMessages.h"

#include "tests/support/demo/DemoFeed.h"
#include "tests/support/demo/DemoRecords.h"

#include <set>

using json = nlohmann::json;

namespace {

constexpr auto refused = &DemoRecords::refused;
constexpr auto text = &DemoRecords::text;

constexpr auto items = &DemoRecords::items;

} // namespace

bool DemoMessages::handles(std::string_view endpoint) {
    return endpoint == "GetTaskStudent" || endpoint == "SetMsg";
}

json DemoMessages::answer(std::string_view endpoint, const FakeServer::Request& request, const json& users,
                          const std::string& sender, const std::set<std::string>& finished) {
    if (sender.empty())
        return refused();
    if (endpoint == "GetTaskStudent")
        return students(request, users, finished);
    if (endpoint == "SetMsg")
        return send(request, users, sender);
    return refused();
}

json DemoMessages::students(const FakeServer::Request& request, const json& users,
                            const std::set<std::string>& finished) const {
    // The asked class codes go into a set so each student's codes can be looked up.
    const auto asked = items(request.value("GradeClass"));
    const std::set<std::string> classes(asked.begin(), asked.end());
    json list = json::array();
    for (const auto& [account, user] : users.items()) {
        const json info = user.value("myinfo", json::object());
        if (!info.is_object() || text(info, "usertype") != "1")
            continue;
        bool inClass = false;
        // A student whose "gradeclass" names several codes is listed if any one of them was asked
        // for.
        for (const auto& code : items(text(info, "gradeclass")))
            inClass = inClass || classes.contains(code);
        const std::string id = DemoFeed::userId(account, user);
        if (inClass)
            list.push_back(
                {{"userid", id}, {"username", text(info, "name")}, {"state", finished.contains(id) ? "1" : "0"}});
    }
    return {{"state", "1"}, {"users", std::move(list)}};
}

json DemoMessages::send(const FakeServer::Request& request, const json& users, const std::string& sender) {
    const std::string content = request.value("Content");
    const std::string kind = request.value("TagID");
    const auto recipients = items(request.value("Another"));
    // Refused when the text, the kind or the recipient list is empty.
    if (content.empty() || kind.empty() || recipients.empty())
        return refused();
    // Every recipient must be a user id of the table; a single unknown id refuses the whole
    // message and stores nothing.
    std::set<std::string> known;
    for (const auto& [account, user] : users.items())
        known.insert(DemoFeed::userId(account, user));
    for (const auto& id : recipients)
        if (!known.contains(id))
            return refused();
    // The lock covers only the append, since the checks above read only the arguments.
    std::lock_guard lock(mutex_);
    // One record per recipient, all with the same time, so each recipient's inbox finds its own
    // copy by "to".
    for (const auto& id : recipients)
        messages_.push_back({{"from", sender},
                             {"to", id},
                             {"content", content},
                             {"tagid", kind},
                             {"relationid", request.value("RelationID")},
                             {"time", DemoRecords::serverTime(0)}});
    return {{"state", "1"}};
}

json DemoMessages::messages() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller can read it after the lock is released.
    return messages_;
}
