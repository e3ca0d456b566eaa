#pragma once

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "services/KWSettingsKeys.h"
#include "tests/support/BadReplies.h"
#include "tests/support/FakeServer.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestApp.h"
#include "ui/NoticeDayListViewController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A launched app whose key window shows a navigation stack with a stand-in of the teacher's "more" tab at
// its root, a signed-in teacher ("t1001"), the main API on a fake server, and a driver that touches the
// screen as a person would. A list endpoint answers from a table of pages keyed by the "time" cursor the
// request carries ("0" the newest); a cursor not in the table gets an empty page.
class NoticeScreen : public ::testing::Test {
public:
    static constexpr const char* kTeacher = "t1001";

    NoticeScreen() {
        EXPECT_TRUE(platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>()));
        app.context().config().set("mainApiBase", api.base() + "/v2/");
        app.context().settings().set(KWUserIDKey, kTeacher);
        app.context().settings().set(KWUserTypeKey, "2");
        nav = platform::NavigationController::create(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // The server's threads read the pages until it stops.
    ~NoticeScreen() override { api.stop(); }

    // "endpoint" answers each "time" cursor from the pages given to answerPage().
    void servePages(const std::string& endpoint) {
        api.on("/v2/" + endpoint, [this](const FakeServer::Request& request) {
            std::lock_guard lock(mutex_);
            auto page = pages_.find(request.field("time"));
            return page != pages_.end() ? page->second : FakeServer::json({{"state", "1"}});
        });
    }
    void answerPage(const std::string& time, FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        pages_[time] = std::move(reply);
    }

    // A record of a sent notice or message on a day ("2025-12-06") at a time of day ("08:05:59").
    static platform::Json record(const std::string& id, const std::string& day, const std::string& clock = "08:00:00",
                                 platform::Json extra = platform::Json::object()) {
        platform::Json r = {{"id", id},
                            {"userid", kTeacher},
                            {"realname", "李"},
                            {"time", day + " " + clock},
                            {"type", 10},
                            {"gradeclassname", "七年级1班"},
                            {"content", "通知" + id},
                            {"supportnum", 0},
                            {"supportlist", ""},
                            {"support", "0"},
                            {"partakenum", ""}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r[it.key()] = it.value();
        return r;
    }

    // Replies that accept a page ("state" 1, as text or number) but hold no list under `listKey`: none,
    // null, and the corpus's accepted reply of wrongly typed members.
    static std::vector<BadReply> acceptedWithoutAList(const std::string& listKey) {
        std::vector<BadReply> cases = {
            {"Missing", BadReply::Kind::BadObject, FakeServer::json({{"state", "1"}})},
            {"Null", BadReply::Kind::BadObject, FakeServer::json({{"state", "1"}, {listKey, nullptr}})},
            {"StateAsNumber", BadReply::Kind::BadObject, FakeServer::json({{"state", 1}})},
        };
        for (const auto& bad : badReplies(false))
            if (bad.name == "WrongTypes")
                cases.push_back(bad);
        return cases;
    }

    // What a deletion can get back that is not a success: the malformed replies (without the time-out,
    // for the request keeps the client's 10 seconds) and refusals. The case whose "state" is "1" is left
    // out: a deletion reads nothing else, so for it that is a success.
    static std::vector<BadReply> failedDeletions() {
        auto cases = badReplies(false);
        std::erase_if(cases, [](const BadReply& c) { return c.name == "WrongTypes"; });
        cases.push_back({"Refused", BadReply::Kind::BadObject, FakeServer::json({{"state", "0"}})});
        cases.push_back({"RefusedAsNumber", BadReply::Kind::BadObject, FakeServer::json({{"state", -1}})});
        return cases;
    }

protected:
    void push(const std::shared_ptr<platform::ViewController>& screen) { nav->pushViewController(screen, false); }
    std::shared_ptr<platform::ViewController> top() const { return nav->topViewController(); }

    TestApp app;
    FakeServer api;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
    std::shared_ptr<platform::NavigationController> nav;
    platform::testing::ScreenDriver driver;

private:
    std::mutex mutex_;
    std::map<std::string, FakeServer::Reply> pages_;
};

// A sent-notice list of type List with rows of type Cell in the NoticeScreen, its endpoint answered by page.
template <class List, class Cell> class NoticeListScreen : public NoticeScreen {
public:
    using Rows = std::vector<std::vector<std::string>>;

    explicit NoticeListScreen(std::string endpoint) : endpoint_("/v2/" + endpoint) { servePages(endpoint); }

    // Shows the list, waits for its first `requests` newest-page requests to be answered, and lets the
    // 2 seconds of the pull-down it starts with pass, so that the next pull is taken.
    bool open(std::size_t requests) {
        push(list);
        if (!app.runUntil([&] { return api.requestCount(endpoint_) >= requests && !list->isWaitingForReplies(); }))
            return false;
        return driver.advance(NoticeDayListViewController::kRefreshSeconds) && !list->refreshHeader()->isRefreshing();
    }
    bool settled() {
        return app.runUntil([&] { return !list->isWaitingForReplies(); });
    }
    // The cell of the row, scrolled into view as a person would.
    std::shared_ptr<Cell> row(int section, int r) const { return scrollToCell<Cell>(*list->tableList(), {section, r}); }
    // The text of each row, by section ("?" for a row without one), read down the list (which then goes
    // back where it was).
    Rows shown() const {
        Rows out;
        auto table = list->tableList();
        KeepListPlace keep(*table);
        for (int s = 0; s < table->numberOfSections(); ++s) {
            out.emplace_back();
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto cell = row(s, r);
                out.back().push_back(cell && cell->lbl_content() ? cell->lbl_content()->text() : "?");
            }
        }
        return out;
    }
    // Pulls the list down (newest page) or up (next page) and waits for the answer.
    bool pull(platform::ScrollEdge edge) { return driver.pull("", edge) && settled(); }

    // An accepted reply without its list (`reply`): as a next page (from `cursor`) it adds nothing; as the
    // newest page it is a page of nothing, which empties the list. Neither says anything.
    void expectAcceptedPagesWithoutAList(const FakeServer::Reply& reply, const std::string& cursor) {
        const Rows before = shown();
        ASSERT_NE(before, (Rows{{"?"}})) << "the list shows something to begin with";
        answerPage(cursor, reply);
        ASSERT_TRUE(pull(platform::ScrollEdge::Bottom));
        EXPECT_EQ(api.lastRequest(endpoint_)->field("time"), cursor);
        driver.advance(NoticeDayListViewController::kRefreshSeconds);
        EXPECT_EQ(shown(), before) << "a next page of nothing adds nothing";
        answerPage("0", reply);
        ASSERT_TRUE(pull(platform::ScrollEdge::Top));
        EXPECT_EQ(api.lastRequest(endpoint_)->field("time"), "0");
        driver.advance(NoticeDayListViewController::kRefreshSeconds);
        EXPECT_EQ(shown(), (Rows{{"?"}})) << "the one empty row";
        EXPECT_EQ(driver.hudText(), "");
    }

    // A reply that cannot be used, to the newest page and to the next one (from `cursor`), leaves the rows
    // as they were; a failed request shows the network error.
    void expectBadPagesLeaveTheList(const BadReply& bad, const std::string& cursor) {
        const Rows before = shown();
        answerPage("0", bad.reply);
        answerPage(cursor, bad.reply);
        for (auto edge : {platform::ScrollEdge::Top, platform::ScrollEdge::Bottom}) {
            SCOPED_TRACE(edge == platform::ScrollEdge::Top ? "newest page" : "next page");
            ASSERT_TRUE(pull(edge));
            EXPECT_EQ(api.lastRequest(endpoint_)->field("time"), edge == platform::ScrollEdge::Top ? "0" : cursor);
            EXPECT_EQ(driver.hudText(), bad.kind == BadReply::Kind::Transport ? "网络错误,连接不到服务器" : "");
            driver.advance(NoticeDayListViewController::kRefreshSeconds);
            EXPECT_EQ(shown(), before);
        }
    }

    std::shared_ptr<List> list = std::make_shared<List>();

private:
    std::string endpoint_;
};
