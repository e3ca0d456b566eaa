/*
 * Loads the table's users and posts once, then answers every class-circle request from that
 * in-memory list under one mutex. The constructor maps user ids to names, turns each post's
 * "minutesAgo" into a "time" and sorts the posts newest first. addPost inserts at the front, so
 * the list stays newest first without sorting again. quans walks that list in order and filters by
 * class and time cursor, and shown turns each stored post into the reply form for the asking user.
 * Likes, comments and deletes made through support, comment, deleteComment and deletePost
 * therefore show in the next page.
 */
#include "tests/support/demo/DemoFeed.h"

#include "tests/support/demo/DemoRecords.h"

#include <algorithm>
#include <set>

namespace {

using nlohmann::json;

const json& refused() {
    return DemoRecords::refused();
}

std::string text(const json& object, const char* key) {
    return DemoRecords::text(object, key);
}

// Splits on commas into a set and drops empty parts: "a,,b," gives {"a","b"}, and "" gives an
// empty set.
std::set<std::string> splitClasses(const std::string& classes) {
    std::set<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = classes.find(',', from)) != std::string::npos; from = at + 1)
        out.insert(classes.substr(from, at - from));
    out.insert(classes.substr(from));
    out.erase("");
    return out;
}

} // namespace

DemoFeed::DemoFeed(const json& users, const json& feed) {
    for (const auto& [account, user] : users.items()) {
        auto info = user.find("myinfo");
        // Names are keyed by the user's id (its "userid", else the account); a user without a
        // "myinfo" object is named by the account.
        names_[userId(account, user)] =
            info != user.end() && info->is_object() ? DemoRecords::text(*info, "name") : account;
    }
    if (!feed.is_object())
        return;
    // Only string values are copied; any other value leaves that field out of every page.
    for (const char* key : {"activityImg", "activityUrl"})
        if (auto value = feed.find(key); value != feed.end() && value->is_string())
            activity_[key] = *value;
    // Only a whole number above 0 replaces the default page size.
    if (auto size = feed.find("pageSize"); size != feed.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    auto posts = feed.find("posts");
    if (posts == feed.end() || !posts->is_array())
        return;
    for (json post : *posts) {
        if (!post.is_object())
            continue;
        // A post without "minutesAgo" counts as posted now.
        const double minutesAgo = post.value("minutesAgo", 0.0);
        post.erase("minutesAgo");
        post["time"] = DemoRecords::serverTime(minutesAgo);
        // A temporary sort key, removed again after the sort below.
        post["_minutesAgo"] = minutesAgo;
        if (!post.contains("likers") || !post["likers"].is_array())
            post["likers"] = json::array();
        if (!post.contains("comments") || !post["comments"].is_array())
            post["comments"] = json::array();
        // Table comments without an id get "c1", "c2", and so on from the same counter that
        // numbers new comments, so comment ids stay unique.
        for (auto& c : post["comments"])
            if (c.is_object() && !c.contains("id"))
                c["id"] = "c" + std::to_string(nextCommentId_++);
        posts_.push_back(std::move(post));
    }
    // Sorting by minutes ago in ascending order puts the newest first; stable_sort keeps the
    // table's order among posts of equal age.
    std::stable_sort(posts_.begin(), posts_.end(), [](const json& a, const json& b) {
        return a["_minutesAgo"].get<double>() < b["_minutesAgo"].get<double>();
    });
    for (auto& post : posts_)
        post.erase("_minutesAgo");
}

bool DemoFeed::handles(std::string_view endpoint) {
    return endpoint == "GetQuans" || endpoint == "SetSupport" || endpoint == "SetFeedComment" ||
           endpoint == "DelFeedComment" || endpoint == "DelFeed" || endpoint == "GetNewNoticeCount";
}

std::string DemoFeed::userId(const std::string& account, const json& user) {
    const std::string id = user.is_object() ? DemoRecords::text(user, "userid") : std::string();
    return id.empty() ? account : id;
}

json DemoFeed::answer(std::string_view endpoint, const FakeServer::Request& request, const User& user,
                      const std::string& base) {
    // Every endpoint runs under mutex_; addPost takes the same lock itself.
    std::lock_guard lock(mutex_);
    if (endpoint == "GetQuans")
        return quans(request, user, base);
    if (endpoint == "SetSupport")
        return support(request, user);
    if (endpoint == "SetFeedComment")
        return comment(request, user);
    if (endpoint == "DelFeedComment")
        return deleteComment(request, user);
    if (endpoint == "DelFeed")
        return deletePost(request, user);
    // No notices are kept, so the count is always 0.
    if (endpoint == "GetNewNoticeCount")
        return {{"state", "1"}, {"count", 0}};
    return refused();
}

json DemoFeed::quans(const FakeServer::Request& request, const User& user, const std::string& base) const {
    const auto classes = splitClasses(request.value("GradeClass"));
    const std::string cursor = request.value("Time");
    json page = json::array();
    for (const auto& post : posts_) {
        // Posts are taken in list order until pageSize_ of them fit, so a page holds the newest
        // matching posts older than the cursor.
        if (page.size() >= pageSize_)
            break;
        const auto postClasses = splitClasses(text(post, "gradeclass"));
        // A post shows when it shares at least one class with the request; an empty "GradeClass"
        // shows no posts at all.
        if (std::none_of(postClasses.begin(), postClasses.end(),
                         [&](const std::string& c) { return classes.contains(c); }))
            continue;
        // The cursor is the last shown post's time to the minute: older posts only.
        if (!cursor.empty() && DemoRecords::text(post, "time").substr(0, cursor.size()) >= cursor)
            continue;
        page.push_back(shown(post, user, base));
    }
    json reply = {{"state", "1"}, {"quans", std::move(page)}};
    // The advertisement is copied onto the reply and its two fields pass through expand with base,
    // like the posts' own paths.
    for (const auto& [key, value] : activity_.items())
        reply[key] = value;
    DemoRecords::expand(reply, "activityImg", base);
    DemoRecords::expand(reply, "activityUrl", base);
    return reply;
}

json DemoFeed::shown(const json& post, const User& user, const std::string& base) const {
    json out = post;
    // Stored "likers" never reach the app; they become "support" (whether this user likes the
    // post), "supportnum" and "supportlist".
    out.erase("likers");
    const auto& likers = post["likers"];
    const bool liked = std::find(likers.begin(), likers.end(), json(user.id)) != likers.end();
    out["support"] = liked ? "1" : "0";
    out["supportnum"] = likers.size();
    out["supportlist"] = supportList(post);
    out["realname"] = nameOf(DemoRecords::text(post, "userid"));
    // "del" is "1" only on the asking user's own posts, which are the only posts deletePost
    // accepts from them.
    out["del"] = DemoRecords::text(post, "userid") == user.id ? "1" : "0";
    DemoRecords::expand(out, "head", base);
    for (auto& c : out["comments"])
        if (c.is_object())
            c["realname"] = nameOf(DemoRecords::text(c, "userid"));
    if (out.contains("files") && out["files"].is_array())
        for (auto& file : out["files"])
            if (file.is_object()) {
                DemoRecords::expand(file, "smallurl", base);
                DemoRecords::expand(file, "bigurl", base);
            }
    return out;
}

std::string DemoFeed::supportList(const json& post) const {
    std::string names;
    for (const auto& id : post["likers"])
        names += (names.empty() ? "" : ",") + nameOf(id.is_string() ? id.get<std::string>() : "");
    return names;
}

std::string DemoFeed::nameOf(const std::string& id) const {
    auto found = names_.find(id);
    // An id with no user record shows as the id itself.
    return found != names_.end() ? found->second : id;
}

json* DemoFeed::post(const std::string& id) {
    // An empty id matches no post; when several posts share an id, the first one is returned.
    for (auto& p : posts_)
        if (!id.empty() && DemoRecords::text(p, "id") == id)
            return &p;
    return nullptr;
}

json DemoFeed::support(const FakeServer::Request& request, const User& user) {
    json* liked = post(request.value("RelationID"));
    const std::string opt = request.value("OPT");
    if (!liked || (opt != "1" && opt != "2"))
        return refused();
    auto& likers = (*liked)["likers"];
    auto mine = std::find(likers.begin(), likers.end(), json(user.id));
    // Liking twice, or unliking a post not liked, changes nothing and still answers state "1".
    if (opt == "1" && mine == likers.end())
        likers.push_back(user.id);
    else if (opt == "2" && mine != likers.end())
        likers.erase(mine);
    return {{"state", "1"}, {"supportnum", likers.size()}, {"supportlist", supportList(*liked)}};
}

json DemoFeed::comment(const FakeServer::Request& request, const User& user) {
    json* onPost = post(request.value("QuanID"));
    if (!onPost)
        return refused();
    // "AutherUserID" names the person being answered; when it is empty, "antherrealname" is empty.
    // The content is stored as sent, even when it is empty.
    const std::string answered = request.value("AutherUserID");
    (*onPost)["comments"].push_back({{"id", "c" + std::to_string(nextCommentId_++)},
                                     {"userid", user.id},
                                     {"antherrealname", answered.empty() ? "" : nameOf(answered)},
                                     {"content", request.value("Content")}});
    return {{"state", "1"}};
}

json DemoFeed::deleteComment(const FakeServer::Request& request, const User& user) {
    const std::string id = request.value("C_ID");
    // Searches every post; the first comment with the id decides, and a comment by another user is
    // refused rather than searched past.
    for (auto& p : posts_) {
        auto& comments = p["comments"];
        for (auto it = comments.begin(); it != comments.end(); ++it) {
            if (id.empty() || DemoRecords::text(*it, "id") != id)
                continue;
            if (DemoRecords::text(*it, "userid") != user.id)
                return refused();
            comments.erase(it);
            return {{"state", "1"}};
        }
    }
    return refused();
}

json DemoFeed::deletePost(const FakeServer::Request& request, const User& user) {
    const std::string id = request.value("QuanID");
    auto gone = std::find_if(posts_.begin(), posts_.end(),
                             [&](const json& p) { return !id.empty() && DemoRecords::text(p, "id") == id; });
    // Only the author may delete; an unknown id and another user's post get the same refusal.
    if (gone == posts_.end() || DemoRecords::text(*gone, "userid") != user.id)
        return refused();
    posts_.erase(gone);
    return {{"state", "1"}};
}

bool DemoFeed::addPost(json post) {
    // Checked before locking, since the post is still local to this call.
    if (!post.is_object() || text(post, "userid").empty())
        return false;
    std::lock_guard lock(mutex_);
    // New ids are "new1", "new2", and so on; the time is set to now, and any likers or comments
    // passed in are replaced by empty lists.
    post["id"] = "new" + std::to_string(nextPostId_++);
    post["time"] = DemoRecords::serverTime(0);
    post["likers"] = json::array();
    post["comments"] = json::array();
    if (!post.contains("files") || !post["files"].is_array())
        post["files"] = json::array();
    // Inserting at the front keeps posts_ newest first, so the new post leads the next first page.
    posts_.insert(posts_.begin(), std::move(post));
    return true;
}
