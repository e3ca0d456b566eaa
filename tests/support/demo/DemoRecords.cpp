/*
 * Static helpers that the demo's record classes share: fixed replies for a refusal and for the
 * error page, lenient reads of JSON members as text, splitting of comma lists, server-side time
 * formatting, turning server paths into addresses, and mapping user ids to display names. The only
 * state is the two function-local static replies, which are built on first use.
 */
#include "tests/support/demo/DemoRecords.h"

#include "tests/support/demo/DemoClock.h"
#include "tests/support/demo/DemoFeed.h"

#include <cmath>
#include <ctime>
#include <sstream>

const nlohmann::json& DemoRecords::refused() {
    static const nlohmann::json reply = {{"state", "0"}};
    return reply;
}

const nlohmann::json& DemoRecords::errorPage() {
    static const nlohmann::json reply = {{"errorPage", 500}};
    return reply;
}

bool DemoRecords::isErrorPage(const nlohmann::json& reply) {
    return reply == errorPage();
}

std::string DemoRecords::text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    // An integer id such as 42 comes back as "42". A float, a bool or null gives "", just as a
    // missing key does.
    if (it->is_number_integer())
        return std::to_string(it->get<long long>());
    return {};
}

std::vector<std::string> DemoRecords::items(const std::string& joined) {
    std::vector<std::string> out;
    std::stringstream split(joined);
    // getline cuts "3,,5" into "3", "" and "5", and the empty piece is skipped. A trailing comma
    // in "3,5," produces no extra piece at all.
    for (std::string item; std::getline(split, item, ',');)
        if (!item.empty())
            out.push_back(item);
    return out;
}

std::string DemoRecords::serverTime(double minutesAgo, const char* format) {
    // llround turns 1.5 minutes into 90 seconds. A negative minutesAgo gives a time after the demo
    // clock.
    const std::time_t at = DemoClock::now() - static_cast<std::time_t>(std::llround(minutesAgo * 60));
    // The servers' wall clock: the instant moved on by their offset, read as UTC.
    const std::time_t wall = at + kServerUtcOffsetSeconds;
    std::tm fields{};
    // gmtime_r is used instead of localtime, so the machine's own zone never enters the result: an
    // instant at 00:00 UTC prints as 08:00.
    gmtime_r(&wall, &fields);
    char out[64];
    std::strftime(out, sizeof out, format, &fields);
    return out;
}

void DemoRecords::expand(nlohmann::json& object, const char* key, const std::string& base) {
    auto it = object.find(key);
    if (it != object.end() && it->is_string() && it->get<std::string>().starts_with("/"))
        *it = base + it->get<std::string>();
}

std::map<std::string, std::string> DemoRecords::userNames(const nlohmann::json& users) {
    std::map<std::string, std::string> out;
    for (const auto& [account, user] : users.items()) {
        auto info = user.find("myinfo");
        out[DemoFeed::userId(account, user)] = info != user.end() && info->is_object() ? text(*info, "name") : account;
    }
    return out;
}

std::string DemoRecords::names(const std::map<std::string, std::string>& byId, const nlohmann::json& ids) {
    std::string out;
    for (const auto& id : ids) {
        const std::string key = id.is_string() ? id.get<std::string>() : std::string();
        auto found = byId.find(key);
        // A non-text id looks up "" and, when that is not found, adds an empty name.
        out += (out.empty() ? "" : ",") + (found != byId.end() ? found->second : key);
    }
    return out;
}
