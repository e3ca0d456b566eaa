#pragma once

#include "circle/NRClassesViewController.h"
#include "circle/NRTrendTableView.h"
#include "circle/NRTrendsCache.h"
#include "circle/NRTrendsTableViewCell.h"
#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ListRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The class tab inside the whole app, logged in against the fake main API: "GetQuans" answers from a table
// of pages by the "Time" the request carries (a time not in the table gets a page without posts), the
// version check and the notice count answer quietly. Tests pull, tap and type on the screen and read what
// its rows show, what the server got and what the cache file holds.
class ClassTab : public ::testing::Test {
protected:
    static constexpr const char* kQuans = "/v2/GetQuans";
    static constexpr const char* kUpdate = "/v2/Update";
    static constexpr const char* kNoticeCount = "/v2/GetNewNoticeCount";

    ClassTab() {
        h.server().on(kUpdate, FakeServer::json({{"state", "1"}, {"updetail", {{"force", "0"}, {"upgrade", "0"}}}}));
        h.server().on(kNoticeCount, FakeServer::json({{"count", 2}}));
        h.server().on(kQuans, [this](const FakeServer::Request& request) {
            std::lock_guard lock(mutex_);
            auto page = pages_.find(request.queryValue("Time"));
            if (page == pages_.end())
                return FakeServer::json({{"quans", platform::Json::array()}});
            return page->second;
        });
    }

    // A post dictionary as the server sends it, `minutesAgo` before the clock's now.
    static platform::Json post(const std::string& id, const std::string& userid, const std::string& content,
                               double minutesAgo = 1, platform::Json extra = platform::Json::object()) {
        platform::Json p = {{"id", id},
                            {"userid", userid},
                            {"realname", "作者" + userid},
                            {"head", ""},
                            {"content", content},
                            {"time", storedTime(minutesAgo * 60)},
                            {"comments", platform::Json::array()},
                            {"files", platform::Json::array()},
                            {"support", "0"},
                            {"supportlist", ""},
                            {"supportnum", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p[it.key()] = it.value();
        return p;
    }
    // The server's time text `secondsAgo` before now.
    static std::string storedTime(double secondsAgo) {
        return platform::DateFormatter::format("yyyy-MM-dd HH:mm:ss",
                                               platform::Context::current().clock().now() - secondsAgo);
    }
    static platform::Json page(platform::Json posts) { return {{"state", "1"}, {"quans", std::move(posts)}}; }

    // "GetQuans" with this "Time" answers `reply`.
    void answerPage(const std::string& time, const platform::Json& reply) { answerPage(time, FakeServer::json(reply)); }
    void answerPage(const std::string& time, FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        pages_[time] = std::move(reply);
    }

    // Logs the user in with the first page answering `firstPage`, and waits until the feed shows it.
    bool loginWithFeed(AppHarness::User user, const platform::Json& firstPage) {
        answerPage("", firstPage);
        if (!h.loginAs(user))
            return false;
        return settled() && feed() != nullptr;
    }

    std::shared_ptr<NRClassesViewController> feed() const {
        return std::dynamic_pointer_cast<NRClassesViewController>(h.tabRoot(0));
    }
    // Serves the app until every request of the screen has been answered and handled.
    bool settled() {
        return h.app().runUntil([&] {
            auto screen = feed();
            return screen && screen->isViewLoaded() && !screen->isWaitingForReplies() &&
                   h.server().requestCount(kQuans) > 0;
        });
    }
    // How many post rows the list has.
    int rowCount() const { return feed()->trendTableView()->numberOfRowsInSection(1); }
    // The cell of post row `index`, scrolled into view as a person would.
    std::shared_ptr<NRTrendsTableViewCell> row(std::size_t index) const {
        return scrollToCell<NRTrendsTableViewCell>(*feed()->trendTableView(), {1, int(index)});
    }
    // What each post row shows as its text, read down the list (which then goes back where it was).
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        KeepListPlace keep(*feed()->trendTableView());
        for (int i = 0; i < rowCount(); ++i) {
            auto cell = row(std::size_t(i));
            out.push_back(cell ? cell->contentLabel()->text() : "?");
        }
        return out;
    }
    // The ids of the posts the feed holds, and of those the cache file holds.
    static std::vector<std::string> ids(const platform::Json& posts) {
        std::vector<std::string> out;
        for (const auto& p : posts)
            out.push_back(platform::json::text(p, "id"));
        return out;
    }
    static platform::Json cacheFile() { return NRTrendsCache::read(); }

    bool pullDown() { return feed()->trendTableView()->simulatePull(platform::ScrollEdge::Top) && settled(); }
    bool pullUp() { return feed()->trendTableView()->simulatePull(platform::ScrollEdge::Bottom) && settled(); }

private:
    // Declared before the harness: its server's threads read them until the server stops, which happens
    // when the harness goes.
    std::mutex mutex_;
    std::map<std::string, FakeServer::Reply> pages_;

protected:
    AppHarness h;
};
