/*
 * Reshapes two homework-store replies into the homework detail: the task's info, plus its answers
 * grouped by author in the order the authors first appear. Unless both replies have state "1", the
 * result is a plain refusal. authors() gives just the set of ids that have handed in an answer.
 */
#include "tests/support/demo/DemoTaskDetail.h"

#include "tests/support/demo/DemoRecords.h"

using json = nlohmann::json;

namespace {

// "yyyy-MM-dd HH:mm:ss" shown as "MM-dd HH:mm".
std::string timeName(const json& record) {
    const std::string time = DemoRecords::text(record, "time");
    // Taking 11 characters from index 5 skips "yyyy-" and keeps "MM-dd HH:mm". A text shorter than
    // 16 characters is kept whole.
    return time.size() >= 16 ? time.substr(5, 11) : time;
}

// A missing or non-array member reads as an empty list, so a reply without "usertasks" gives no
// users.
const json& list(const json& reply, const char* key) {
    static const json none = json::array();
    auto it = reply.find(key);
    return it != reply.end() && it->is_array() ? *it : none;
}

} // namespace

json DemoTaskDetail::participants(const json& detail, const json& answers) {
    if (DemoRecords::text(detail, "state") != "1" || DemoRecords::text(answers, "state") != "1")
        return DemoRecords::refused();
    json task = detail.value("taskinfo", json::object());
    task["timename"] = timeName(task);
    json users = json::array();
    for (const auto& file : list(answers, "usertasks")) {
        const std::string author = DemoRecords::text(file, "userid");
        json* user = nullptr;
        // A linear search keeps authors in first-seen order. Answers without "userid" are grouped
        // under "".
        for (auto& known : users)
            if (known["userid"] == author)
                user = &known;
        if (!user) {
            users.push_back({{"userid", author},
                             {"username", DemoRecords::text(file, "username")},
                             {"head", DemoRecords::text(file, "head")},
                             {"answers", json::array()}});
            // user points into users. It stays valid until the next push_back, which only comes
            // after a fresh lookup on the next file.
            user = &users.back();
        }
        json answer = file;
        // "id" is the text form of "taskfileid", so a numeric 17 becomes "17".
        answer["id"] = DemoRecords::text(file, "taskfileid");
        answer["timename"] = timeName(file);
        (*user)["answers"].push_back(std::move(answer));
    }
    return {{"state", "1"}, {"taskinfo", std::move(task)}, {"users", std::move(users)}};
}

std::set<std::string> DemoTaskDetail::authors(const json& answers) {
    std::set<std::string> ids;
    for (const auto& file : list(answers, "usertasks"))
        ids.insert(DemoRecords::text(file, "userid"));
    return ids;
}
