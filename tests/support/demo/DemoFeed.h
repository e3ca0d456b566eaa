#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The class circle of the demo server: the posts of the demo table's "feed", kept in memory while the server
// runs, so that what a user likes, comments or deletes shows in the replies that follow. It answers
// "GetQuans" (newest first, `pageSize` posts of the asked classes older than the "Time" cursor),
// "SetSupport", "SetFeedComment", "DelFeedComment", "DelFeed" and "GetNewNoticeCount".
//
// A stored post is a post dictionary as the app reads it, with "minutesAgo" in place of "time" (the time is
// set when the server starts), "likers" (the user ids who like it) in place of "support", "supportnum" and
// "supportlist", and without names: "realname" comes from the author's user record, as do the comments'.
// A text starting with "/" in "head", "smallurl" or "bigurl" is a path on the demo server itself. A user may
// delete their own posts and comments only. Every page carries the table's advertisement ("activityImg",
// "activityUrl"; a path on the demo server for the picture).
//
// Thread rules: every call may come from any thread (the server's).
class DemoFeed {
public:
    // Who asks, as the demo server found them.
    struct User {
        std::string id;   // the numeric user id, as text
        std::string name; // "myinfo" "name"
    };

    // `users`: the table's users; `feed`: the table's "feed" (absent: no posts).
    DemoFeed(const nlohmann::json& users, const nlohmann::json& feed);

    static bool handles(std::string_view endpoint);
    // The numeric id of a user record: its "userid", or the account name when it has none.
    static std::string userId(const std::string& account, const nlohmann::json& user);

    // The reply to an endpoint that handles() names, for `user`; `base` prefixes the server's own paths.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const User& user,
                          const std::string& base);
    // A new post of now, newest of all, given an id of its own; its "gradeclass" may name several classes
    // (joined with ","), and it shows in each. False for a post without "userid".
    bool addPost(nlohmann::json post);

private:
    nlohmann::json quans(const FakeServer::Request& request, const User& user, const std::string& base) const;
    nlohmann::json support(const FakeServer::Request& request, const User& user);
    nlohmann::json comment(const FakeServer::Request& request, const User& user);
    nlohmann::json deleteComment(const FakeServer::Request& request, const User& user);
    nlohmann::json deletePost(const FakeServer::Request& request, const User& user);
    // The post as the app receives it, for `user`.
    nlohmann::json shown(const nlohmann::json& post, const User& user, const std::string& base) const;
    std::string supportList(const nlohmann::json& post) const;
    std::string nameOf(const std::string& id) const;
    nlohmann::json* post(const std::string& id);

    mutable std::mutex mutex_;
    nlohmann::json posts_ = nlohmann::json::array(); // newest first
    std::map<std::string, std::string> names_;       // user id -> name
    std::size_t pageSize_ = 5;
    // The advertisement of every page: the table's "activityImg" and "activityUrl" (absent: none).
    nlohmann::json activity_ = nlohmann::json::object();
    int nextCommentId_ = 1;
    int nextPostId_ = 1;
};
