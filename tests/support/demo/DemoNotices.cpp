/*
 * Keeps the class notices and personal notices in memory, each list newest first, and answers the
 * notice endpoints from them. The constructor loads both lists through load(), which sets times
 * and makes "likers" and "recipients" arrays. answer() holds the lock for the whole call, so the
 * private helpers read and change the lists without locking. shown() turns a stored record into
 * the reply for the requesting user. received() gives the inbox side the personal notices
 * addressed to a user, and addClassNotice() puts a new notice in front.
 */
#include "tests/support/demo/DemoNotices.h"

#include "tests/support/demo/DemoFeed.h"
#include "tests/support/demo/DemoRecords.h"

#include <algorithm>

namespace {

using nlohmann::json;

// The records of a table list, with their times set, newest first.
json load(const json& list) {
    // A list that is not an array gives no records, and entries that are not objects are skipped.
    json out = json::array();
    if (!list.is_array())
        return out;
    for (json record : list) {
        if (!record.is_object())
            continue;
        // "minutesAgo" is kept until after the sort, which orders by it.
        record["time"] = DemoRecords::serverTime(record.value("minutesAgo", 0.0));
        // Forcing both fields to arrays lets shown() and received() take their size and walk them
        // without checks.
        for (const char* key : {"likers", "recipients"})
            if (!record.contains(key) || !record[key].is_array())
                record[key] = json::array();
        out.push_back(std::move(record));
    }
    // Ascending minutes ago is newest first: a record of 5 minutes ago comes before one of 30, and
    // equal ones keep the table's order.
    std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
        return a.value("minutesAgo", 0.0) < b.value("minutesAgo", 0.0);
    });
    for (auto& record : out)
        record.erase("minutesAgo");
    return out;
}

bool contains(const json& ids, const std::string& id) {
    // Compares JSON values, so a numeric id 7 does not match the id "7".
    return std::find(ids.begin(), ids.end(), json(id)) != ids.end();
}

// The newest `size` records that `pick` takes, older than the cursor ("0" or "": from the newest).
template <class Pick> json page(const json& records, const std::string& cursor, std::size_t size, Pick pick) {
    json out = json::array();
    // Records are walked newest first; those that are not picked or not strictly older than the
    // cursor are skipped, and the walk stops once `size` are taken.
    for (const auto& record : records) {
        if (out.size() >= size)
            break;
        if (!pick(record) || (cursor != "0" && !cursor.empty() && DemoRecords::text(record, "time") >= cursor))
            continue;
        out.push_back(record);
    }
    return out;
}

} // namespace

DemoNotices::DemoNotices(const json& users, const json& notices) {
    names_ = DemoRecords::userNames(users);
    if (!notices.is_object())
        return;
    // Only a positive unsigned number replaces the default page size of 3.
    if (auto size = notices.find("pageSize"); size != notices.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    // A missing key gives null, which load() turns into an empty list.
    notices_ = load(notices.value("class", json()));
    msgs_ = load(notices.value("personal", json()));
}

bool DemoNotices::handles(std::string_view endpoint) {
    return endpoint == "GetMyNotices" || endpoint == "DelNotice" || endpoint == "DelTask" ||
           endpoint == "GetNoticeDetail" || endpoint == "GetMyMsgs";
}

json DemoNotices::answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId) {
    std::lock_guard lock(mutex_);
    if (endpoint == "GetMyNotices")
        return myNotices(request, userId);
    if (endpoint == "GetNoticeDetail")
        return detail(request, userId);
    // "DelTask" goes to the same deletion as "DelNotice", by "ID".
    if (endpoint == "DelNotice" || endpoint == "DelTask")
        return deleteNotice(request, userId);
    if (endpoint == "GetMyMsgs")
        return myMsgs(request, userId);
    return DemoRecords::refused();
}

std::string DemoNotices::names(const json& ids) const {
    return DemoRecords::names(names_, ids);
}

json DemoNotices::shown(const json& record, const std::string& userId) const {
    json out = record;
    out.erase("likers");
    out.erase("recipients");
    // The publisher's name is looked up as a one-id list.
    out["realname"] = names(json::array({DemoRecords::text(record, "userid")}));
    // The like count, the likers' names and the user's own "support" flag all come from "likers".
    out["supportnum"] = record["likers"].size();
    out["supportlist"] = names(record["likers"]);
    out["support"] = contains(record["likers"], userId) ? "1" : "0";
    // Only records with "tagid" get recipient fields; a recipient id that is not a string adds an
    // empty item between the commas.
    if (record.contains("tagid")) {
        std::string ids;
        for (const auto& id : record["recipients"])
            ids += (ids.empty() ? "" : ",") + (id.is_string() ? id.get<std::string>() : std::string());
        out["recipientid"] = ids;
        out["recipientname"] = names(record["recipients"]);
    }
    return out;
}

json DemoNotices::myNotices(const FakeServer::Request& request, const std::string& userId) const {
    json list = json::array();
    // Only the notices the user published are paged.
    for (const auto& notice : page(notices_, request.field("time"), pageSize_,
                                   [&](const json& n) { return DemoRecords::text(n, "userid") == userId; }))
        list.push_back(shown(notice, userId));
    return {{"state", "1"}, {"notices", std::move(list)}};
}

json DemoNotices::detail(const FakeServer::Request& request, const std::string& userId) const {
    const std::string id = request.field("ID");
    // An empty "ID" matches nothing, so the request is refused.
    for (const auto& notice : notices_)
        if (!id.empty() && DemoRecords::text(notice, "id") == id)
            return {{"state", "1"}, {"notice", shown(notice, userId)}};
    return DemoRecords::refused();
}

json DemoNotices::deleteNotice(const FakeServer::Request& request, const std::string& userId) {
    const std::string id = request.field("ID");
    auto gone = std::find_if(notices_.begin(), notices_.end(),
                             [&](const json& n) { return !id.empty() && DemoRecords::text(n, "id") == id; });
    // Refused when the notice is not found or was published by someone else, so a second deletion
    // of the same notice is refused.
    if (gone == notices_.end() || DemoRecords::text(*gone, "userid") != userId)
        return DemoRecords::refused();
    notices_.erase(gone);
    return {{"state", "1"}};
}

json DemoNotices::myMsgs(const FakeServer::Request& request, const std::string& userId) const {
    // Only "Type" "5" is answered here.
    if (request.field("Type") != "5")
        return DemoRecords::refused();
    json list = json::array();
    for (const auto& msg : page(msgs_, request.field("time"), pageSize_,
                                [&](const json& m) { return DemoRecords::text(m, "userid") == userId; }))
        list.push_back(shown(msg, userId));
    return {{"state", "1"}, {"msgs", std::move(list)}};
}

json DemoNotices::received(const std::string& userId) const {
    // Takes the lock itself, so it must not be called while `mutex_` is held, since std::mutex is
    // not recursive.
    std::lock_guard lock(mutex_);
    json list = json::array();
    // `msgs_` is newest first, so the returned list is too.
    for (const auto& msg : msgs_)
        if (contains(msg["recipients"], userId))
            list.push_back({{"from", DemoRecords::text(msg, "userid")},
                            {"to", userId},
                            {"content", DemoRecords::text(msg, "content")},
                            {"tagid", DemoRecords::text(msg, "tagid")},
                            {"time", DemoRecords::text(msg, "time")}});
    return list;
}

void DemoNotices::addClassNotice(json notice) {
    std::lock_guard lock(mutex_);
    // The notice gets the current time and empty likers and recipients, and inserting it at the
    // front keeps `notices_` newest first.
    notice["time"] = DemoRecords::serverTime(0);
    notice["likers"] = json::array();
    notice["recipients"] = json::array();
    notices_.insert(notices_.begin(), std::move(notice));
}
