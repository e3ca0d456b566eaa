// Publishing a class notice from the class tab's notice menu: the screen in its notice mode, the version
// query on the upload API, "SetNotice", and its replies.
#include "platform/ui/Label.h"
#include "tests/homework/PublishScreen.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;
using ::testing::ElementsAre;

class PublishNoticeTest : public PublishScreen {
protected:
    static constexpr const char* kVersion = "/up/v2/Update";
};

TEST_F(PublishNoticeTest, TheNoticeMenuOpensTheScreenInItsNoticeMode) {
    ASSERT_TRUE(login());
    auto publish = openNotice();
    ASSERT_TRUE(publish) << h.screen().lastError();
    EXPECT_EQ(publish->taskOrMessage(), "通知");
    EXPECT_EQ(publish->buttonTag(), "");
    EXPECT_EQ(publish->view()->backgroundColor(), Color::fromRGB255(235, 241, 241));
    EXPECT_TRUE(h.screen().isShowing("班级通知"));
    EXPECT_TRUE(h.screen().isShowing("发布内容:"));
    EXPECT_TRUE(h.screen().isShowing("请输入通知内容..."));
    EXPECT_EQ(publish->contentTextView()->frame().y(), 40);
    EXPECT_TRUE(h.screen().findAllByPicture(Publish::kAddPicture).empty()) << "a notice has no attachments";
    EXPECT_FALSE(h.screen().isShowing("图片作业"));
}

// The class tab opens the screen as its delegate (never called: the tab reloads on "classDataRefresh"); a tap
// on the screen puts the keyboard away, a tap in the text brings it back.
TEST_F(PublishNoticeTest, TheClassTabIsTheDelegateAndATapOnTheScreenEndsEditing) {
    ASSERT_TRUE(login());
    auto publish = openNotice();
    ASSERT_TRUE(publish) << h.screen().lastError();
    auto tab = std::dynamic_pointer_cast<KWUpdateTableData>(AppHarness::tabRoot(0));
    ASSERT_TRUE(tab);
    EXPECT_EQ(publish->delegate(), tab);
    auto text = publish->contentTextView();
    EXPECT_TRUE(text->isFirstResponder()) << "the keyboard is up as the screen shows";
    ASSERT_TRUE(h.screen().tap("发布内容:")) << h.screen().lastError();
    EXPECT_FALSE(text->isFirstResponder());
    ASSERT_TRUE(h.screen().tap(text)) << h.screen().lastError();
    EXPECT_TRUE(text->isFirstResponder());
}

TEST_F(PublishNoticeTest, ANoticeGoesToTheChosenClassesAndTheScreenLeavesASecondLater) {
    ASSERT_TRUE(login());
    auto publish = openNotice();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "周五开家长会"));
    // The reply waits until the waiting HUD has been seen.
    holdReply(kNoticePost, FakeServer::json({{"state", 1}, {"info", {{"id", "88"}}}}));
    int refreshes = 0, published = 0;
    auto a = Context::current().notifications().observe("classDataRefresh", [&](const Notification&) { ++refreshes; });
    auto b = Context::current().notifications().observe("ButtonFabu", [&](const Notification&) { ++published; });
    ASSERT_TRUE(chooseClasses({"一年级2班", "一年级1班"}));
    EXPECT_FALSE(h.screen().isShowing("图片作业")) << "the selection of a notice has no kind header";
    ASSERT_TRUE(hudShows(Publish::kLoading));
    held.release(kNoticePost);
    ASSERT_TRUE(h.app().runUntil([&] {
        h.screen().advance(0.05);
        noteHud();
        return refreshes == 1;
    }));
    ASSERT_EQ(h.server().requestCount(kNoticePost), 1u);
    const auto post = *h.server().lastRequest(kNoticePost);
    EXPECT_THAT(formNames(post), ElementsAre("UserID", "GradeClass", "Content", "Sign"));
    EXPECT_EQ(post.field("UserID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(post.field("GradeClass"), "2014001,2014002");
    EXPECT_EQ(post.field("Content"), "周五开家长会");
    EXPECT_EQ(post.field("Sign"), "1");
    // The version query went first, to the upload API.
    ASSERT_EQ(h.server().requestCount(kVersion), 1u);
    const auto query = *h.server().lastRequest(kVersion);
    EXPECT_EQ(query.method, "POST");
    EXPECT_EQ(query.query, (FakeServer::Fields{{"Device", "1"},
                                               {"Ver", Context::current().config().string("bundleVersion")},
                                               {"AppId", Context::current().config().string("bundleIdentifier")}}));
    EXPECT_TRUE(query.form.empty()) << "the fields ride in the address";
    // The notice's own form, whole and in order.
    EXPECT_EQ(post.form, (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount},
                                             {"GradeClass", "2014001,2014002"},
                                             {"Content", "周五开家长会"},
                                             {"Sign", "1"}}));
    EXPECT_TRUE(sawHud("正在加载"));
    EXPECT_EQ(h.screen().hudText(), "发布成功");
    EXPECT_EQ(published, 0) << "the list reloads a second later";
    EXPECT_TRUE(onStack(publish));
    serve(1.1);
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(onStack(publish)) << "back to the class tab";
    EXPECT_EQ(AppHarness::analyticsEventCount("fbtz"), 1);
}

TEST_F(PublishNoticeTest, EveryOtherStateFailsAndTheFailureShowsItsFullTime) {
    ASSERT_TRUE(login());
    auto publish = openNotice();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "通知"));
    struct Case {
        const char* what;
        FakeServer::Reply reply;
    };
    const Case cases[] = {
        {"state 0", FakeServer::json({{"state", 0}})},
        {"state -1", FakeServer::json({{"state", -1}})},
        {"state \"2\"", FakeServer::json({{"state", "2"}})},
        {"no state", FakeServer::json({{"info", nullptr}})},
        {"not JSON", FakeServer::text("<html>error</html>", "text/html")},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.server().on(kNoticePost, c.reply);
        const std::size_t sent = h.server().requestCount(kNoticePost);
        ASSERT_TRUE(chooseClasses({"一年级1班"}));
        ASSERT_TRUE(h.app().runUntil([&] {
            h.screen().advance(0.01);
            return h.screen().hudText() == "加载失败";
        }));
        EXPECT_GT(h.server().requestCount(kNoticePost), sent);
        EXPECT_TRUE(Publish::canPublish()) << "ready for another try";
        EXPECT_TRUE(publish->view()->isUserInteractionEnabled());
        h.screen().advance(1.9);
        EXPECT_EQ(h.screen().hudText(), "加载失败") << "the failure stays two seconds";
        h.screen().advance(0.5);
        EXPECT_EQ(h.screen().hudText(), "");
        EXPECT_EQ(top(), publish);
    }
    EXPECT_EQ(AppHarness::analyticsEventCount("fbtz"), 0);
}

TEST_F(PublishNoticeTest, AScreenThatHasLeftBeforeItsReplyPopsNothing) {
    ASSERT_TRUE(login());
    auto publish = openNotice();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "慢"));
    h.server().on(kNoticePost, FakeServer::delayed(0.3, FakeServer::json({{"state", 1}})));
    int published = 0;
    auto observation =
        Context::current().notifications().observe("ButtonFabu", [&](const Notification&) { ++published; });
    ASSERT_TRUE(chooseClasses({"一年级1班"}));
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kNoticePost) == 1; }));
    // The class tab moves on while the notice is under way: the screen leaves, another is pushed.
    auto tab = publish->navigationController();
    tab->popToRootViewControllerAnimated(false);
    auto other = std::make_shared<UIViewControllerExtend>();
    tab->pushViewController(other, false);
    serve(0.5);
    ASSERT_TRUE(h.settle());
    serve(1.5);
    EXPECT_EQ(tab->topViewController(), other) << "a screen that has left pops nothing";
    EXPECT_EQ(tab->viewControllers().size(), 2u);
}

} // namespace
