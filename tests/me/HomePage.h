#pragma once

// The teacher home page inside the whole app, logged in against the fake servers and opened by name as a
// script would. The legacy "GetQuans" answers from a table of pages by the "time" it carries (a time not
// in the table gets an empty page); "DelTask" and "SetSupport" answer {"state": "1"} unless the test says
// otherwise; "GetMyEditions" lists one edition unless the test says otherwise. A reply can be held back
// until the test lets it go, which is how a reply comes while the person reloads.
#include "me/KWHomePageViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "services/KWUserInfomation.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/ListRows.h"
#include "tests/support/OpenedScreen.h"
#include "ui/KWScreenRegistry.h"
#include "ui/pomavHomeCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HomePage : public ::testing::Test {
public:
    static constexpr const char* kQuans = "/up/v1/GetQuans";
    static constexpr const char* kDelete = "/up/v1/DelTask";
    static constexpr const char* kLike = "/up/v1/SetSupport";
    static constexpr const char* kEditions = "/v2/GetMyEditions";

    HomePage() {
        h.server().on(kQuans, [this](const FakeServer::Request& request) {
            return answer("quans", [&] {
                auto page = pages_.find(request.field("time"));
                return page == pages_.end() ? FakeServer::json(quans(platform::Json::array())) : page->second;
            });
        });
        h.server().on(kDelete,
                      [this](const FakeServer::Request&) { return answer("delete", [&] { return deleteReply_; }); });
        h.server().on(kLike, [this](const FakeServer::Request&) { return answer("like", [&] { return likeReply_; }); });
        h.server().on(kEditions, [this](const FakeServer::Request&) {
            return answer("editions", [&] { return editionsReply_; });
        });
    }
    ~HomePage() override {
        held_.releaseAll();
        h.server().stop();
    }

    // An entry as the legacy "GetQuans" sends it; the teacher of the harness published it.
    static platform::Json entry(const std::string& id, const std::string& time, const std::string& content,
                                platform::Json extra = platform::Json::object()) {
        platform::Json e = {{"id", id},
                            {"type", "21"},
                            {"content", content},
                            {"time", time},
                            {"userid", AppHarness::kTeacherAccount},
                            {"realname", "王"},
                            {"partakenum", "0"},
                            {"gradeclass", "2014001"},
                            {"gradeclassname", "一年级1班"},
                            {"support", "0"},
                            {"supportnum", "0"},
                            {"supportlist", ""}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            e[it.key()] = it.value();
        return e;
    }
    static platform::Json quans(platform::Json entries) { return {{"state", "1"}, {"quans", std::move(entries)}}; }

protected:
    void answerPage(const std::string& time, const platform::Json& reply) { answerPage(time, FakeServer::json(reply)); }
    void answerPage(const std::string& time, FakeServer::Reply reply) {
        std::lock_guard lock(held_.mutex());
        pages_[time] = std::move(reply);
    }
    void answerDelete(FakeServer::Reply reply) {
        std::lock_guard lock(held_.mutex());
        deleteReply_ = std::move(reply);
    }
    void answerLike(FakeServer::Reply reply) {
        std::lock_guard lock(held_.mutex());
        likeReply_ = std::move(reply);
    }
    void answerEditions(FakeServer::Reply reply) {
        std::lock_guard lock(held_.mutex());
        editionsReply_ = std::move(reply);
    }
    // Replies to "quans", "delete", "like" or "editions" wait until released.
    void hold(const std::string& what) { held_.hold(what); }
    void release(const std::string& what) { held_.release(what); }

    // Logs the teacher in with this login reply, opens the home page by name and serves the app until its
    // first answers have been handled.
    // first answers have been handled and its first pull has ended. `withClasses` false: the session has
    // lost its classes since the login (a teacher who has none never reaches the tab bar).
    bool open(const platform::Json& firstPage, const platform::Json& loginReply = AppHarness::teacherReply(),
              bool withClasses = true) {
        answerPage("0", firstPage);
        h.answerLogin(loginReply);
        if (!h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword) || !h.settle())
            return false;
        if (!withClasses) {
            auto user = KWUserInfomation::shareInstance();
            platform::Json dic = user->_dic();
            dic["myclass"] = platform::Json::array();
            user->set_dic(std::move(dic));
        }
        if (!h.screen().open("KWHomePageViewController") || !settled())
            return false;
        h.screen().advance(KWHomePageViewController::kRefreshSeconds);
        return settled() && page() != nullptr;
    }
    static std::shared_ptr<KWHomePageViewController> page() {
        auto root = AppHarness::tabRoot(0);
        auto nav = root ? root->navigationController() : nullptr;
        if (!nav)
            return nullptr;
        for (const auto& screen : nav->viewControllers())
            if (auto home = std::dynamic_pointer_cast<KWHomePageViewController>(screen))
                return home;
        return nullptr;
    }
    bool settled() {
        return h.app().runUntil([&] {
            auto screen = page();
            return screen && screen->isViewLoaded() && !screen->isWaitingForReplies();
        });
    }
    bool arrived(const char* path, std::size_t n) {
        return h.app().runUntil([&] { return h.server().requestCount(path) >= n; });
    }
    // Pulls down (the first page, `time` "0") or up (the page after `time`), that page answered with `reply`,
    // and serves the app until the reply has been handled; the pull ends (and the table reloads) with
    // endPull().
    bool pullAnswered(platform::ScrollEdge edge, const std::string& time, FakeServer::Reply reply) {
        const std::size_t asked = h.server().requestCount(kQuans);
        answerPage(time, std::move(reply));
        return page()->tableList()->simulatePull(edge) && arrived(kQuans, asked + 1) && settled();
    }
    bool endPull() {
        h.screen().advance(KWHomePageViewController::kRefreshSeconds);
        return settled();
    }
    // The cell of the row, scrolled into view as a person would.
    std::shared_ptr<pomavHomeCell> row(int section, int index) const {
        return scrollToCell<pomavHomeCell>(*page()->tableList(), {section, index});
    }
    // Scrolls the row into view and taps its delete (or like) button, as a person would.
    bool tapDelete(int section, int index) { return tapIn(section, index, &pomavHomeCell::btn_del); }
    bool tapLike(int section, int index) { return tapIn(section, index, &pomavHomeCell::btn_praise); }
    // The texts of the rows, section by section, read down the list (which then goes back where it was).
    std::vector<std::vector<std::string>> shown() const {
        std::vector<std::vector<std::string>> out;
        auto table = page()->tableList();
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

    std::vector<std::shared_ptr<OpenedScreen>> opened;
    void standInFor(const std::string& className) { registerStandIn(className, opened); }

    AppHarness h;

private:
    bool tapIn(int section, int index, const std::shared_ptr<platform::Button>& (pomavHomeCell::*button)() const) {
        page()->tableList()->scrollToRowAtIndexPath({section, index}, platform::TableViewScrollPosition::Top, false);
        auto cell = row(section, index);
        return cell && h.screen().tap(std::static_pointer_cast<platform::View>(((*cell).*button)()));
    }
    FakeServer::Reply answer(const std::string& what, const std::function<FakeServer::Reply()>& reply) {
        return held_.answer<FakeServer::Reply>(what, reply);
    }

    HeldReplies held_;
    std::map<std::string, FakeServer::Reply> pages_;
    FakeServer::Reply deleteReply_ = FakeServer::json({{"state", "1"}});
    FakeServer::Reply likeReply_ = FakeServer::json({{"state", "1"}, {"supportnum", "1"}, {"supportlist", "王"}});
    FakeServer::Reply editionsReply_ =
        FakeServer::json({{"state", "1"}, {"editions", platform::Json::array({{{"ecode", "E1"}}})}});
};
