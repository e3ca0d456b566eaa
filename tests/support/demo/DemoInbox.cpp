/*
 * Builds what a user has received on the demo server by merging the table's inbox records with
 * records the caller passes in, then answers either an unread count or one page of messages. The
 * constructor indexes users by id with name and picture, and turns each record's "minutesAgo" into
 * a server time. answer() takes the lock and calls received(), which filters by recipient,
 * reshapes each record through shown() and sorts newest first. The count or the page is then
 * worked out from that one sorted list.
 */
#include "tests/support/demo/DemoInbox.h"

#include "tests/support/demo/DemoFeed.h"
#include "tests/support/demo/DemoRecords.h"

#include <algorithm>

using nlohmann::json;

namespace {

constexpr auto text = &DemoRecords::text;

} // namespace

DemoInbox::DemoInbox(const json& users, const json& inbox) {
    for (const auto& [account, user] : users.items()) {
        const json info = user.value("myinfo", json::object());
        // A user without an object "myinfo" is shown under the account name with an empty picture.
        users_[DemoFeed::userId(account, user)] = {{"name", info.is_object() ? text(info, "name") : account},
                                                   {"head", info.is_object() ? text(info, "head") : ""}};
    }
    if (!inbox.is_object())
        return;
    // Only a positive unsigned number replaces the default page size of 4; a zero, negative or
    // text value is ignored.
    if (auto size = inbox.find("pageSize"); size != inbox.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    for (json record : inbox.value("messages", json::array())) {
        if (!record.is_object())
            continue;
        // A record without "minutesAgo" counts as 0 minutes, so it gets the current server time.
        record["time"] = DemoRecords::serverTime(record.value("minutesAgo", 0.0));
        record.erase("minutesAgo");
        inbox_.push_back(std::move(record));
    }
}

bool DemoInbox::handles(std::string_view endpoint, const FakeServer::Request& request) {
    return endpoint == "GetMsgCount" || (endpoint == "GetMyMsgs" && request.value("Type") == "10");
}

json DemoInbox::shown(json record, const std::string& sender) const {
    // An unknown sender is shown with its id as the name and an empty picture.
    const json who = users_.value(sender, json::object());
    record["realname"] = who.value("name", sender);
    record["head"] = who.value("head", "");
    // Missing "relationid" and "recipientid" become "", and a missing "state" becomes "0", which
    // counts as unread.
    for (const char* key : {"relationid", "recipientid"})
        if (!record.contains(key))
            record[key] = "";
    if (!record.contains("state"))
        record["state"] = "0";
    record.erase("userid");
    record.erase("from");
    record.erase("to");
    return record;
}

json DemoInbox::received(const std::string& userId, const json& sent) const {
    json all = json::array();
    // Table records are added before the passed-in ones, so at equal times the stable sort keeps
    // them first.
    for (const auto& record : inbox_)
        if (text(record, "to") == userId)
            all.push_back(shown(record, text(record, "userid")));
    for (const auto& record : sent)
        if (text(record, "to") == userId)
            all.push_back(shown(record, text(record, "from")));
    // Newest first; the times are all "yyyy-MM-dd HH:mm:ss".
    std::stable_sort(all.begin(), all.end(),
                     [](const json& a, const json& b) { return text(a, "time") > text(b, "time"); });
    return all;
}

json DemoInbox::answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                       const json& sent) const {
    std::lock_guard lock(mutex_);
    const json all = received(userId, sent);
    if (endpoint == "GetMsgCount") {
        // Any state other than "10" is unread, including the "0" that shown() fills in.
        const auto unread =
            std::count_if(all.begin(), all.end(), [](const json& m) { return text(m, "state") != "10"; });
        return {{"state", "1"}, {"count", unread}};
    }
    // With a cursor of "" or "0" the page starts at the newest message; otherwise it holds only
    // messages strictly older than the cursor. With the default size of 4 and six older messages,
    // it holds the newest four of them.
    const std::string cursor = request.value("time");
    json page = json::array();
    for (const auto& record : all) {
        if (page.size() >= pageSize_)
            break;
        if (cursor.empty() || cursor == "0" || text(record, "time") < cursor)
            page.push_back(record);
    }
    return {{"state", "1"}, {"msgs", std::move(page)}};
}
