// The class tab's header: the class drop-down that filters the feed, the compose and notice buttons, the
// advertisement row and the daily sign-in bar, driven through the whole app against the fake main API.
#include "circle/KWAdvertisementView.h"
#include "circle/KWnoticOfOneViewController.h"
#include "circle/NRClassNames.h"
#include "circle/NRSignInView.h"
#include "circle/NRTitleButton.h"
#include "platform/core/Settings.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "services/KWNotificationNames.h"
#include "tests/circle/ClassTab.h"
#include "tests/support/BadReplies.h"
#include "ui/KWBaseWebViewController.h"
#include "ui/KWListTableViewController.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWUpdateTableData.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using platform::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kSignUp = "/v2/SignUp";

// Stands where a screen of another helper or subsystem goes; it keeps what its opener gave it.
class OpenedScreen : public platform::ViewController, public KWTableUpdater {
public:
    OpenedScreen(std::string name, Json properties) : name_(std::move(name)), properties_(std::move(properties)) {}
    std::string className() const override { return name_; }
    void setDelegate(std::weak_ptr<KWUpdateTableData> delegate) override { delegate_ = std::move(delegate); }
    std::shared_ptr<KWUpdateTableData> delegate() const { return delegate_.lock(); }
    const Json& properties() const { return properties_; }

private:
    std::string name_;
    Json properties_;
    std::weak_ptr<KWUpdateTableData> delegate_;
};

class ClassTabHeaderTest : public ClassTab {
protected:
    // "GetQuans" answers one post naming the classes asked for.
    void answerByClass() {
        // Made here: the server's threads have no app clock.
        h.server().on(kQuans, [one = post("1", "s2002", "")](const FakeServer::Request& request) {
            Json shown = one;
            shown["content"] = "班级 " + request.queryValue("GradeClass");
            return FakeServer::json(page({shown}));
        });
    }
    bool loginWith(const Json& reply) {
        h.answerLogin(reply);
        return h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword) && h.tabBarShows() && h.settle() &&
               settled();
    }
    static Json withClasses(Json reply, const std::string& gradeclass, Json myclass) {
        reply["myinfo"]["gradeclass"] = gradeclass;
        reply["myclass"] = std::move(myclass);
        return reply;
    }
    static Json signedIn(Json reply) {
        reply["myinfo"]["signup"] = "1";
        return reply;
    }

    std::shared_ptr<platform::NavigationController> nav() const { return feed()->navigationController(); }
    std::shared_ptr<platform::ViewController> top() const { return nav()->topViewController(); }
    std::shared_ptr<platform::View> titleView() const { return feed()->navigationItem()->titleView(); }
    // The rows the drop-down shows, when it shows.
    std::vector<std::string> dropDownRows() {
        auto list = feed()->listtableView();
        if (!list || !h.screen().isOnScreen(*list))
            return {};
        return list->mutabaleArray();
    }
    bool tapTitle() { return h.screen().tap(titleView()); }
    bool choose(const std::string& row) { return h.screen().tap(row) && settled(); }
    // From now on `name` makes a stand-in, which standIn() returns once made.
    void registerStandIn(const std::string& name) {
        auto made = std::make_shared<std::shared_ptr<OpenedScreen>>();
        KWScreenRegistry::shareInstance()->registerClass(name, [name, made](const Json& properties) {
            *made = std::make_shared<OpenedScreen>(name, properties);
            return *made;
        });
        lastStandIn_ = made;
    }
    std::shared_ptr<OpenedScreen> standIn() const { return lastStandIn_ ? *lastStandIn_ : nullptr; }

private:
    std::shared_ptr<std::shared_ptr<OpenedScreen>> lastStandIn_;
};

// --- the class drop-down ---

TEST_F(ClassTabHeaderTest, ATeachersDropDownFiltersTheFeedByClassOrShowsThemAll) {
    answerByClass();
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    auto title = std::dynamic_pointer_cast<NRTitleButton>(titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->currentTitle(), "全部班级");
    EXPECT_THAT(shownTexts(), ElementsAre("班级 2014001,2014002"));

    ASSERT_TRUE(tapTitle());
    EXPECT_THAT(dropDownRows(), ElementsAre("全部班级", "一年级1班", "一年级2班"));
    ASSERT_TRUE(choose("一年级2班"));
    EXPECT_EQ(h.server().lastRequest(kQuans)->queryValue("GradeClass"), "2014002");
    EXPECT_THAT(shownTexts(), ElementsAre("班级 2014002"));
    EXPECT_EQ(title->currentTitle(), "一年级2班");
    EXPECT_THAT(dropDownRows(), IsEmpty()) << "a choice hides the list";

    // The next page asks for the class chosen.
    ASSERT_TRUE(pullUp());
    EXPECT_EQ(h.server().lastRequest(kQuans)->queryValue("GradeClass"), "2014002");

    ASSERT_TRUE(tapTitle());
    ASSERT_TRUE(choose("全部班级"));
    EXPECT_EQ(h.server().lastRequest(kQuans)->queryValue("GradeClass"), "2014001,2014002");
    EXPECT_EQ(title->currentTitle(), "全部班级");
}

TEST_F(ClassTabHeaderTest, TheDropDownHidesOnASecondTitleTapABackgroundTapAndLeavingTheScreen) {
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    ASSERT_TRUE(tapTitle());
    ASSERT_FALSE(dropDownRows().empty());
    ASSERT_TRUE(tapTitle());
    EXPECT_THAT(dropDownRows(), IsEmpty());

    ASSERT_TRUE(tapTitle());
    // Beside the list, over the feed.
    ASSERT_TRUE(h.screen().tap(feed()->listtableView()));
    EXPECT_THAT(dropDownRows(), IsEmpty());

    ASSERT_TRUE(tapTitle());
    ASSERT_TRUE(h.screen().tapTab(2));
    ASSERT_TRUE(h.screen().tapTab(1));
    EXPECT_THAT(dropDownRows(), IsEmpty());
    EXPECT_EQ(h.server().lastRequest(kQuans)->queryValue("GradeClass"), "2014001,2014002") << "nothing was chosen";
}

// A reload that starts while the feed is scrolled far down shows the top of the new list, whatever starts
// it: a class chosen, a post sent from the compose screen, a class notice published.
TEST_F(ClassTabHeaderTest, AReloadStartedAtTheFootOfALongFeedShowsTheTopOfTheNewOne) {
    Json longPage = Json::array();
    for (int i = 1; i <= 20; ++i)
        longPage.push_back(post(std::to_string(i), "s2002", "长列表 " + std::to_string(i)));
    answerPage("", page(longPage));
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    ASSERT_EQ(shownTexts().size(), 20u);
    auto table = feed()->trendTableView();

    struct Trigger {
        const char* what;
        std::function<bool()> start;
    } triggers[] = {
        {"a class chosen", [&] { return tapTitle() && h.screen().tap("一年级2班"); }},
        {"a post sent",
         [&] {
             feed()->updateTablelistData();
             return true;
         }},
        {"a class notice published",
         [&] {
             platform::Context::current().notifications().post(KWClassDataRefreshNotification);
             return true;
         }},
    };
    for (const auto& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        answerPage("", page(longPage));
        ASSERT_TRUE(pullDown());
        ASSERT_EQ(shownTexts().size(), 20u);
        ASSERT_TRUE(h.screen().scroll("长列表 1", platform::testing::ScreenDriver::ScrollDirection::Down, 5000));
        ASSERT_FALSE(h.screen().isShowing("长列表 1")) << "scrolled to the foot of the feed";
        ASSERT_GT(table->contentOffset().y, 1000);

        answerPage("", page({post("90", "s2002", "新的第一条"), post("91", "s2002", "新的第二条")}));
        const auto pages = h.server().requestCount(kQuans);
        ASSERT_TRUE(trigger.start());
        ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kQuans) > pages; }));
        ASSERT_TRUE(settled());
        ASSERT_THAT(shownTexts(), ElementsAre("新的第一条", "新的第二条"));
        EXPECT_EQ(table->contentOffset().y, 0);
        EXPECT_TRUE(h.screen().isShowing("新的第一条"));
        EXPECT_TRUE(h.screen().isShowing("新的第二条"));
    }
}

TEST_F(ClassTabHeaderTest, AStudentWithTwoClassesChoosesOnlyBetweenThem) {
    answerByClass();
    Json reply = withClasses(signedIn(AppHarness::studentReply()), "2014001,2014003",
                             Json::array({{{"grade", "2014"}, {"classid", "1"}, {"name", "一年级1班"}},
                                          {{"grade", "2014"}, {"classid", "3"}, {"name", "一年级3班"}}}));
    ASSERT_TRUE(loginWith(reply));
    auto title = std::dynamic_pointer_cast<NRTitleButton>(titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->currentTitle(), "全部班级");
    ASSERT_TRUE(tapTitle());
    EXPECT_THAT(dropDownRows(), ElementsAre("一年级1班", "一年级3班"));
    ASSERT_TRUE(choose("一年级1班"));
    EXPECT_EQ(h.server().lastRequest(kQuans)->queryValue("GradeClass"), "2014001");
    EXPECT_EQ(title->currentTitle(), "一年级1班");
    // A student has no notice menu.
    EXPECT_EQ(feed()->navigationItem()->leftBarButtonItem(), nullptr);
}

TEST_F(ClassTabHeaderTest, OneClassIsATitleThatDoesNothingAndNoClassIsNoTitle) {
    ASSERT_TRUE(loginWith(signedIn(AppHarness::studentReply())));
    auto title = std::dynamic_pointer_cast<platform::Button>(titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(std::dynamic_pointer_cast<NRTitleButton>(title), nullptr);
    EXPECT_EQ(title->currentTitle(), "一年级1班");
    ASSERT_TRUE(tapTitle());
    EXPECT_THAT(dropDownRows(), IsEmpty());
    const auto pages = h.server().requestCount(kQuans);
    h.app().runLoop().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kQuans), pages);
}

// Nobody without a class gets past the login; a teacher's class list may still come back empty from the
// server when his classes change.
TEST_F(ClassTabHeaderTest, AUserWithoutAClassHasNoTitleAtAll) {
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    ASSERT_NE(titleView(), nullptr);
    auto& settings = platform::Context::current().settings();
    Json info = settings.value("myinfo");
    info["gradeclass"] = "";
    settings.set("myinfo", info);
    Json dic = settings.value("UserDic");
    dic["myclass"] = Json::array();
    dic["myinfo"]["gradeclass"] = "";
    settings.set("UserDic", dic);
    platform::Context::current().notifications().post(KWClassesChangeNotification);
    h.app().runLoop().runUntilIdle();
    EXPECT_EQ(titleView(), nullptr);
    EXPECT_EQ(feed()->title(), "");
    EXPECT_FALSE(h.screen().isShowing("班级"));
    EXPECT_FALSE(h.screen().isShowing("全部班级")) << "the old title is gone from the bar";
    // The bar makes a title label only for a title to show.
    auto label = nav()->navigationBar()->titleLabel();
    EXPECT_TRUE(!label || label->text().empty());
}

TEST_F(ClassTabHeaderTest, ATeacherWhoseClassesChangeGetsANewTitleAndDropDown) {
    answerByClass();
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    auto oldList = feed()->listtableView();
    auto& settings = platform::Context::current().settings();
    Json info = settings.value("myinfo");
    info["gradeclass"] = "2014002";
    settings.set("myinfo", info);
    platform::Context::current().notifications().post(KWClassesChangeNotification);
    ASSERT_TRUE(settled());
    EXPECT_NE(feed()->listtableView(), oldList);
    EXPECT_EQ(oldList->superview(), nullptr) << "the old drop-down is gone";
    auto title = std::dynamic_pointer_cast<platform::Button>(titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(std::dynamic_pointer_cast<NRTitleButton>(title), nullptr);
    EXPECT_EQ(title->currentTitle(), "一年级2班");
    ASSERT_TRUE(h.app().runUntil([&] { return shownTexts() == std::vector<std::string>{"班级 2014002"}; }));
}

TEST(NRClassNamesTest, ACodeIsTheGradeAndTheClassIdInThreeDigits) {
    const Json myclass = Json::array({{{"grade", "2014"}, {"classid", "2"}, {"name", "二班"}},
                                      {{"grade", "2014"}, {"classid", "12"}, {"name", "十二班"}},
                                      {{"grade", "2014"}, {"classid", 123}, {"name", "一二三班"}},
                                      {{"grade", "2014"}, {"classid", "12"}, {"name", "又一个十二班"}},
                                      "not a class"});
    EXPECT_EQ(NRClassNames::codes(myclass), (std::vector<std::string>{"2014002", "2014012", "2014123", "2014012"}));
    EXPECT_EQ(NRClassNames::className(myclass, "2014002"), "二班");
    EXPECT_EQ(NRClassNames::className(myclass, "2014012"), "又一个十二班") << "the last class of that code";
    EXPECT_EQ(NRClassNames::className(myclass, "2014999"), "");
    EXPECT_EQ(NRClassNames::className(Json(), "2014002"), "");
    EXPECT_EQ(NRClassNames::joined({"a", "b"}), "a,b");
    EXPECT_EQ(NRClassNames::split(""), std::vector<std::string>{});
}

// --- the compose and notice buttons ---

TEST_F(ClassTabHeaderTest, TheComposeButtonOpensTheComposeScreenWhichReloadsTheFeed) {
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    registerStandIn("NRComposePhotosViewController");
    ASSERT_TRUE(tapTitle());
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
    auto compose = standIn();
    ASSERT_TRUE(compose);
    EXPECT_EQ(top(), compose);
    EXPECT_TRUE(compose->hidesBottomBarWhenPushed());
    EXPECT_THAT(dropDownRows(), IsEmpty()) << "hidden before the compose screen opens";
    ASSERT_EQ(compose->delegate(), feed());

    const auto pages = h.server().requestCount(kQuans);
    nav()->popViewControllerAnimated(false);
    compose->delegate()->updateTablelistData();
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kQuans) > pages; }));
}

TEST_F(ClassTabHeaderTest, TheNoticeMenuOffersClassAndPersonalNotices) {
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    auto sheet = platform::ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "");
    EXPECT_THAT(sheet->buttonTitles(), ElementsAre("班级通知", "个人通知", "取消"));
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    EXPECT_EQ(top(), feed());

    // The entry opens the homework folder's publish screen, in its notice mode.
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    ASSERT_TRUE(h.screen().tapAlertButton("班级通知"));
    h.screen().runUntilIdle();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->className(), "PomavTaskReleaseViewController");
    EXPECT_TRUE(h.screen().isShowing("班级通知"));
    EXPECT_TRUE(h.screen().isShowing("发布内容:"));
    nav()->popViewControllerAnimated(false);

    // The properties it is made with.
    registerStandIn("PomavTaskReleaseViewController");
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    ASSERT_TRUE(h.screen().tapAlertButton("班级通知"));
    auto publish = standIn();
    ASSERT_TRUE(publish);
    EXPECT_EQ(top(), publish);
    EXPECT_EQ(publish->properties(), (Json{{"taskOrMessage", "通知"}}));
    EXPECT_TRUE(publish->hidesBottomBarWhenPushed());
    EXPECT_EQ(publish->view()->backgroundColor(), platform::Color::fromRGB255(235, 241, 241));
    nav()->popViewControllerAnimated(false);

    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    ASSERT_TRUE(h.screen().tapAlertButton("个人通知"));
    auto notice = std::dynamic_pointer_cast<KWnoticOfOneViewController>(top());
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->hidesBottomBarWhenPushed());
    EXPECT_THAT(notice->GraClass(), ElementsAre("全班同学", "一年级1班", "一年级2班"));
    EXPECT_THAT(notice->gClassStr(), ElementsAre("2014001,2014002", "2014001", "2014002"));
}

// --- the advertisement row ---

TEST_F(ClassTabHeaderTest, TheAdvertisementOpensOnlyAWebPage) {
    FakeServer pictures;
    const auto png = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {64, 16}));
    pictures.on("/ad.png", FakeServer::text(std::string(png.begin(), png.end()), "image/png"));
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1:9/activity?id=3", true},
        {"HTTPS://127.0.0.1:9/a", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"tel:10086", false},
        {"ftp://127.0.0.1/a", false},
        {"http://", false},
    };
    ASSERT_TRUE(loginWith(signedIn(AppHarness::teacherReply())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        answerPage("", {{"state", "1"},
                        {"quans", {post("1", "s2002", "甲")}},
                        {"activityImg", pictures.base() + "/ad.png"},
                        {"activityUrl", c.url}});
        ASSERT_TRUE(pullDown());
        ASSERT_EQ(feed()->trendTableView()->numberOfRowsInSection(0), 1);
        auto ad = h.screen().findOfType<KWAdvertisementView>();
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->url(), c.url);
        ASSERT_TRUE(h.app().runUntil([&] { return ad->imageView()->image() != nullptr; }));
        EXPECT_TRUE(platform::Rect(ad->imageView()->frame()) == ad->bounds());
        ASSERT_TRUE(h.screen().tap(ad));
        auto page = std::dynamic_pointer_cast<KWBaseWebViewController>(top());
        if (!c.opens) {
            EXPECT_EQ(top(), feed());
            continue;
        }
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url(), c.url);
        EXPECT_EQ(page->title(), "活动");
        nav()->popViewControllerAnimated(false);
    }
}

// --- the sign-in bar ---

class ClassTabSignInTest : public ClassTabHeaderTest {
protected:
    std::shared_ptr<NRSignInView> bar() {
        auto shown = feed()->signInView();
        return shown && h.screen().isOnScreen(*shown) ? shown : nullptr;
    }
    bool tapSignIn() { return h.screen().tapTag(NRSignInView::kSignInButtonTag) && h.settle(); }
};

TEST_F(ClassTabSignInTest, TheBarShowsUntilTheUserHasSignedIn) {
    h.server().on(kSignUp, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲")})));
    ASSERT_TRUE(bar());
    const auto frame = bar()->frame();
    EXPECT_EQ(frame.height(), 60);
    EXPECT_EQ(frame.y(), platform::DeviceProfile::current().screenBounds().height() - 168);

    ASSERT_TRUE(tapSignIn());
    const auto sent = h.server().lastRequest(kSignUp);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->queryValue("UserID"), AppHarness::kStudentAccount);
    EXPECT_EQ(platform::json::text(platform::Context::current().settings().value("myinfo"), "signup"), "1");
    // The button goes grey at once, the bar a moment later.
    ASSERT_TRUE(bar());
    EXPECT_FALSE(bar()->signInButton()->isEnabled());
    ASSERT_TRUE(h.screen().advance(0.25));
    EXPECT_FALSE(bar());
}

TEST_F(ClassTabSignInTest, ASignInTheServerRefusesLeavesTheBarUntilItIsClosed) {
    for (const Json& reply : {Json{{"state", "-1"}}, Json{{"state", "0"}}}) {
        SCOPED_TRACE(reply.dump());
        h.server().on(kSignUp, FakeServer::json(reply));
        ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲")})));
        ASSERT_TRUE(tapSignIn());
        if (reply["state"] == "-1") {
            EXPECT_EQ(h.screen().hudText(), "今日已签到");
        }
        h.screen().advance(1);
        ASSERT_TRUE(bar());
        EXPECT_TRUE(bar()->signInButton()->isEnabled());
        ASSERT_TRUE(h.screen().tap("关闭"));
        EXPECT_FALSE(bar());
        h.logOut();
        ASSERT_TRUE(h.app().runUntil([&] { return !h.tabBarShows(); }));
    }
}

TEST_F(ClassTabSignInTest, AUserSignedInTodaySeesNoBar) {
    ASSERT_TRUE(loginWith(signedIn(AppHarness::studentReply())));
    EXPECT_FALSE(feed()->signInView());
    // A sign-in from the "more" tab then changes nothing here.
    platform::Context::current().notifications().post(KWSignChangeNotification);
    EXPECT_FALSE(feed()->signInView());
}

class ClassTabSignInBadReplyTest : public ClassTabSignInTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(ClassTabSignInBadReplyTest, KeepsTheBarUnlessTheServerSaysSignedIn) {
    installBadReply(h.server(), kSignUp, GetParam());
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲")})));
    ASSERT_TRUE(tapSignIn());
    ASSERT_GE(h.server().requestCount(kSignUp), 1u);
    h.screen().advance(1);
    const auto body = platform::json::parseObject(GetParam().reply.body);
    const bool signedIn =
        GetParam().reply.fault == FakeServer::Fault::None && body && platform::json::text(*body, "state") == "1";
    EXPECT_EQ(bar() == nullptr, signedIn);
}

INSTANTIATE_TEST_SUITE_P(Bad, ClassTabSignInBadReplyTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

} // namespace
