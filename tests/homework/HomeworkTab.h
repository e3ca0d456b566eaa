#pragma once

#include "homework/KWHomeWorkListViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "services/KWSettingsKeys.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/ListRows.h"
#include "tests/support/OpenedScreen.h"
#include "ui/KWScreenRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The stored paging cursor: "stuTimeString" and "stuTaskIdString".
using Cursor = std::pair<std::string, std::string>;

// Logs the user in with this login reply against a harness whose "GetMyTasks" the caller has answered,
// opens the homework tab and serves the app until its first page has been handled; nothing on failure.
inline std::shared_ptr<KWHomeWorkListViewController> openHomeworkTab(AppHarness& h, AppHarness::User user,
                                                                     const platform::Json& loginReply) {
    h.answerLogin(loginReply);
    if (!h.submitLogin(AppHarness::account(user), AppHarness::kPassword) || !h.settle() || !h.screen().tapTab(1))
        return nullptr;
    auto screen = std::dynamic_pointer_cast<KWHomeWorkListViewController>(h.tabRoot(1));
    if (!screen || !h.app().runUntil([&] { return screen->isViewLoaded() && !screen->isWaitingForReplies(); }))
        return nullptr;
    return screen;
}

// The homework tab inside the whole app, logged in against the fake main API. "GetMyTasks" answers from a
// table of pages by the "Time" the request carries (a time not in the table gets an empty page); a page can
// be held back until the test lets it go (hold / release), which is how a reply comes while the person
// pulls again. "DelTask" answers {"state": "1"} unless the test says otherwise, and can be held too.
class HomeworkTab : public ::testing::Test {
public:
    static constexpr const char* kTasks = "/v2/GetMyTasks";
    static constexpr const char* kDelete = "/v2/DelTask";

    HomeworkTab() {
        h.server().on(kTasks, [this](const FakeServer::Request& request) {
            return answer("tasks:" + request.field("Time"), [&] {
                auto page = pages_.find(request.field("Time"));
                return page == pages_.end() ? FakeServer::json({{"tasks", platform::Json::array()}}) : page->second;
            });
        });
        h.server().on(kDelete,
                      [this](const FakeServer::Request&) { return answer("delete", [&] { return deleteReply_; }); });
    }
    // The server's threads read the replies until it stops; held replies are let go first.
    ~HomeworkTab() override {
        releaseAll();
        h.server().stop();
    }

public:
    // A homework record as the server sends it; the publisher is the teacher of the harness.
    static platform::Json task(const std::string& id, const std::string& time, const std::string& content,
                               platform::Json extra = platform::Json::object()) {
        platform::Json t = {{"id", id},
                            {"type", "21"},
                            {"content", content},
                            {"time", time},
                            {"timename", "今天"},
                            {"partakenum", "0"},
                            {"gradeclassname", "一年级1班"},
                            {"userid", AppHarness::kTeacherAccount},
                            {"realname", "王老师"},
                            {"completion", "0"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            t[it.key()] = it.value();
        return t;
    }
    static platform::Json page(platform::Json tasks, platform::Json extra = platform::Json::object()) {
        platform::Json reply = {{"tasks", std::move(tasks)}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            reply[it.key()] = it.value();
        return reply;
    }

protected:
    // "GetMyTasks" with this "Time" answers `reply`.
    void answerPage(const std::string& time, const platform::Json& reply) { answerPage(time, FakeServer::json(reply)); }
    void answerPage(const std::string& time, FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        pages_[time] = std::move(reply);
    }
    void answerDelete(FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        deleteReply_ = std::move(reply);
    }
    // Replies to the page of that time ("tasks:TIME") or to "delete" wait until released.
    void hold(const std::string& what) { held_.hold(what); }
    void release(const std::string& what) { held_.release(what); }
    void releaseAll() { held_.releaseAll(); }

    // Logs the user in with the first page answering `firstPage`, opens the homework tab and waits until
    // its first page shows.
    bool openTab(AppHarness::User user, const platform::Json& firstPage) {
        answerPage("0", firstPage);
        if (!h.loginAs(user) || !h.screen().tapTab(1))
            return false;
        return settled() && tab() != nullptr;
    }
    std::shared_ptr<KWHomeWorkListViewController> tab() const {
        return std::dynamic_pointer_cast<KWHomeWorkListViewController>(h.tabRoot(1));
    }
    // Serves the app until the screen has had every answer it waits for.
    bool settled() {
        return h.app().runUntil([&] {
            auto screen = tab();
            return screen && screen->isViewLoaded() && !screen->isWaitingForReplies();
        });
    }
    // Serves the app until `n` requests to the path have arrived.
    bool arrived(const char* path, std::size_t n) {
        return h.app().runUntil([&] { return h.server().requestCount(path) >= n; });
    }
    bool pull(platform::ScrollEdge edge) { return tab()->taskTableView()->simulatePull(edge); }

    // The rows' homework texts, as shown, read down the list (which then goes back where it was).
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        auto table = tab()->taskTableView();
        KeepListPlace keep(*table);
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i) {
            auto cell = scrollToCell(*table, {0, i});
            out.push_back(cell ? rowText(*cell) : "?");
        }
        return out;
    }
    // The row's homework text: its one label of any number of lines, in the rows of both tabs.
    static std::string rowText(const platform::View& cell) {
        for (const auto& label : labels(cell))
            if (label->numberOfLines() == 0)
                return label->text();
        return "?";
    }
    static std::vector<std::shared_ptr<platform::Label>> labels(const platform::View& view) {
        std::vector<std::shared_ptr<platform::Label>> out;
        for (const auto& sub : view.subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(sub))
                out.push_back(label);
            for (auto& inner : labels(*sub))
                out.push_back(inner);
        }
        return out;
    }
    static std::vector<std::string> ids(const platform::Json& tasks) {
        std::vector<std::string> out;
        for (const auto& t : tasks)
            out.push_back(platform::json::text(t, "id"));
        return out;
    }
    static Cursor storedCursor() {
        auto& settings = platform::Context::current().settings();
        return {settings.string(KWStuTimeStringKey), settings.string(KWStuTaskIdStringKey)};
    }

    // Screens opened by class name are kept here instead of being made.
    std::vector<std::shared_ptr<OpenedScreen>> opened;
    void standInFor(const std::string& className) { registerStandIn(className, opened); }

    AppHarness h;

private:
    FakeServer::Reply answer(const std::string& what, const std::function<FakeServer::Reply()>& reply) {
        return held_.answer<FakeServer::Reply>(what, reply);
    }

    HeldReplies held_;
    std::mutex& mutex_ = held_.mutex();
    std::map<std::string, FakeServer::Reply> pages_;
    FakeServer::Reply deleteReply_ = FakeServer::json({{"state", "1"}});
};
