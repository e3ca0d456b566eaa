#include "tests/support/demo/DemoHomePage.h"

#include "tests/support/demo/DemoRecords.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using nlohmann::json;

std::set<std::string> codes(const std::string& joined) {
    std::set<std::string> out;
    std::stringstream split(joined);
    for (std::string code; std::getline(split, code, ',');)
        if (!code.empty())
            out.insert(code);
    return out;
}

json::iterator findEntry(json& entries, const std::string& id) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const json& e) { return !id.empty() && DemoRecords::text(e, "id") == id; });
}

} // namespace

DemoHomePage::DemoHomePage(const json& users, const json& homePage) {
    names_ = DemoRecords::userNames(users);
    if (!homePage.is_object())
        return;
    if (auto size = homePage.find("pageSize"); size != homePage.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    const json list = homePage.value("entries", json::array());
    for (json entry : list.is_array() ? list : json::array()) {
        if (!entry.is_object())
            continue;
        if (!entry.contains("likers") || !entry["likers"].is_array())
            entry["likers"] = json::array();
        entries_.push_back(std::move(entry));
    }
    std::stable_sort(entries_.begin(), entries_.end(), [](const json& a, const json& b) {
        return a.value("minutesAgo", 0.0) < b.value("minutesAgo", 0.0);
    });
    for (auto& entry : entries_) {
        entry["time"] = DemoRecords::serverTime(entry.value("minutesAgo", 0.0));
        entry.erase("minutesAgo");
    }
}

bool DemoHomePage::handles(const FakeServer::Request& request) {
    return request.path.find("/v1/") != std::string::npos;
}

json DemoHomePage::answer(std::string_view endpoint, const FakeServer::Request& request, const DemoFeed::User& user) {
    std::lock_guard lock(mutex_);
    if (endpoint == "GetQuans")
        return quans(request, user);
    if (endpoint == "DelTask")
        return remove(request, user);
    if (endpoint == "SetSupport")
        return like(request, user);
    return DemoRecords::refused();
}

std::string DemoHomePage::names(const json& ids) const {
    return DemoRecords::names(names_, ids);
}

json DemoHomePage::shown(const json& entry, const std::string& userId) const {
    json out = entry;
    out.erase("likers");
    out.erase("errorPage");
    out["realname"] = names(json::array({DemoRecords::text(entry, "userid")}));
    out["supportnum"] = std::to_string(entry["likers"].size());
    out["supportlist"] = names(entry["likers"]);
    out["support"] =
        std::find(entry["likers"].begin(), entry["likers"].end(), json(userId)) != entry["likers"].end() ? "1" : "0";
    return out;
}

json DemoHomePage::quans(const FakeServer::Request& request, const DemoFeed::User& user) const {
    const auto asked = codes(request.value("GradeClass"));
    const std::string cursor = request.value("time");
    json list = json::array();
    for (const auto& entry : entries_) {
        if (list.size() >= pageSize_)
            break;
        const auto classes = codes(DemoRecords::text(entry, "gradeclass"));
        const bool forAsked =
            std::any_of(classes.begin(), classes.end(), [&](const std::string& c) { return asked.count(c) > 0; });
        if (!forAsked || (cursor != "0" && !cursor.empty() && DemoRecords::text(entry, "time") >= cursor))
            continue;
        list.push_back(shown(entry, user.id));
    }
    return {{"state", "1"}, {"quans", std::move(list)}};
}

bool DemoHomePage::breaks(const json& entry) {
    const auto flag = entry.find("errorPage");
    return flag != entry.end() && *flag == true;
}

json DemoHomePage::remove(const FakeServer::Request& request, const DemoFeed::User& user) {
    auto gone = findEntry(entries_, request.value("ID"));
    if (gone != entries_.end() && breaks(*gone))
        return DemoRecords::errorPage();
    if (gone == entries_.end() || DemoRecords::text(*gone, "userid") != user.id)
        return DemoRecords::refused();
    entries_.erase(gone);
    return {{"state", "1"}};
}

void DemoHomePage::drop(const std::string& id) {
    std::lock_guard lock(mutex_);
    if (auto gone = findEntry(entries_, id); gone != entries_.end())
        entries_.erase(gone);
}

json DemoHomePage::like(const FakeServer::Request& request, const DemoFeed::User& user) {
    auto entry = findEntry(entries_, request.value("RelationID"));
    if (entry != entries_.end() && breaks(*entry))
        return DemoRecords::errorPage();
    const std::string opt = request.value("OPT");
    if (entry == entries_.end() || request.value("Type") != "1" || (opt != "1" && opt != "2"))
        return DemoRecords::refused();
    json& likers = (*entry)["likers"];
    auto mine = std::find(likers.begin(), likers.end(), json(user.id));
    if (opt == "1" && mine == likers.end())
        likers.push_back(user.id);
    else if (opt == "2" && mine != likers.end())
        likers.erase(mine);
    const json now = shown(*entry, user.id);
    return {{"state", "1"}, {"supportnum", now["supportnum"]}, {"supportlist", now["supportlist"]}};
}
