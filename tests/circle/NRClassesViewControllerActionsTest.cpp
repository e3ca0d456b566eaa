// What a person does to the class tab's posts: likes, comments and replies, deleting their own comments and
// posts, and opening the photo viewer. Every accepted change shows in the rows and in the cache file.
#include "circle/ArchivePath.h"
#include "circle/NRSupportView.h"
#include "circle/NRTrendsBigPhotosView.h"
#include "circle/NRTrendsCommentsView.h"
#include "circle/NRTrendsPhotoView.h"
#include "circle/NRTrendsPhotosView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "tests/circle/ClassTab.h"
#include "tests/support/BadReplies.h"
#include "tests/support/ListRows.h"
#include "ui/KWInputBar.h"

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <ostream>

namespace {

using platform::Json;
using ::testing::ElementsAre;

constexpr const char* kSupport = "/v2/SetSupport";
constexpr const char* kComment = "/v2/SetFeedComment";
constexpr const char* kDeleteComment = "/v2/DelFeedComment";
constexpr const char* kDeletePost = "/v2/DelFeed";
const Json kAccepted = {{"state", "1"}};

// The student s2001 ("李小明") sees three posts: one by a classmate with a comment of the student's own and
// one of the teacher, a post of the student's own that they may delete, and one without a comment list.
class ClassTabActionsTest : public ClassTab {
public:
    static Json ownComment() {
        return {{"id", "c1"}, {"userid", AppHarness::kStudentAccount}, {"realname", "李小明"}, {"content", "我的"}};
    }
    static Json teachersComment() {
        return {{"id", "c2"}, {"userid", AppHarness::kTeacherAccount}, {"realname", "王老师"}, {"content", "很好"}};
    }
    static Json posts() {
        Json noComments = post("3", "s2003", "没有评论");
        noComments.erase("comments");
        return {post("1", "s2002", "甲", 1, {{"comments", {ownComment(), teachersComment()}}}),
                post("2", AppHarness::kStudentAccount, "我的帖子", 2, {{"del", "1"}}), noComments};
    }

    void SetUp() override { ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page(posts()))); }

    // Taps the comment button of the row: the like / comment pop-up opens (or closes).
    bool tapCommentButton(std::size_t index) { return h.screen().tap(row(index)->commentBtn()); }
    bool like(std::size_t index) { return tapCommentButton(index) && h.screen().tap("赞") && settled(); }
    bool openComment(std::size_t index) { return tapCommentButton(index) && h.screen().tap("评论"); }
    bool send(const std::string& placeholder, const std::string& text) {
        return (text.empty() || h.screen().type(placeholder, text)) && h.screen().tap(KWInputBar::kSendTitle) &&
               settled();
    }
    // Taps the comment line of the row.
    bool tapComment(std::size_t index, int line) {
        return scrollAndTapRow(*row(index)->commentsView()->tableView(), {0, line});
    }
    bool confirm() { return h.screen().tapAlertButton("确认") && settled(); }
    bool deleteOwnPost() { return h.screen().tap(row(1)->deleteButton()) && confirm(); }

    const Json& shownPost(std::size_t index) { return feed()->posts()[index]; }
    // The cache file holds exactly what is shown.
    void expectCacheAsShown() { EXPECT_EQ(cacheFile(), feed()->posts()); }
};

TEST_F(ClassTabActionsTest, ALikeAndAnUnlikeUseTheServersCountAndNames) {
    h.server().on(kSupport, FakeServer::json({{"state", "1"}, {"supportnum", 1}, {"supportlist", "李小明"}}));
    ASSERT_TRUE(tapCommentButton(0));
    EXPECT_TRUE(h.screen().isShowing("评论"));
    ASSERT_TRUE(h.screen().tap("赞"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(
        h.server().lastRequest(kSupport)->form,
        (FakeServer::Fields{
            {"UserID", AppHarness::kStudentAccount}, {"Type", "1"}, {"RelationID", "1"}, {"OPT", "1"}, {"Sign", "1"}}));
    EXPECT_FALSE(feed()->popupsView()) << "a like closes the pop-up";
    EXPECT_EQ(shownPost(0)["support"], "1");
    EXPECT_EQ(shownPost(0)["supportnum"], 1);
    EXPECT_EQ(row(0)->supportView()->supportlist(), "李小明");
    EXPECT_FALSE(row(0)->supportView()->isHidden());
    expectCacheAsShown();

    // The pop-up now offers the unlike; a reply without the count and names leaves the post without them.
    h.server().on(kSupport, FakeServer::json(kAccepted));
    ASSERT_TRUE(tapCommentButton(0));
    ASSERT_TRUE(h.screen().isShowing("取消赞"));
    ASSERT_TRUE(h.screen().tap("取消赞"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kSupport)->field("OPT"), "2");
    EXPECT_EQ(shownPost(0)["support"], "0");
    EXPECT_FALSE(shownPost(0).contains("supportnum"));
    EXPECT_FALSE(shownPost(0).contains("supportlist"));
    EXPECT_TRUE(row(0)->supportView()->isHidden());
    expectCacheAsShown();
}

TEST_F(ClassTabActionsTest, ASecondTapOnAnyCommentButtonOnlyClosesThePopup) {
    // A list longer than the screen, so that it can scroll.
    Json many = posts();
    for (int i = 4; i <= 12; ++i)
        many.push_back(post(std::to_string(i), "s2002", "帖子" + std::to_string(i)));
    answerPage("", page(many));
    ASSERT_TRUE(pullDown());
    ASSERT_TRUE(tapCommentButton(0));
    ASSERT_TRUE(feed()->popupsView());
    ASSERT_TRUE(tapCommentButton(1));
    EXPECT_FALSE(feed()->popupsView());
    ASSERT_TRUE(tapCommentButton(1));
    EXPECT_TRUE(feed()->popupsView());
    EXPECT_EQ(feed()->quanid(), "2");
    // Scrolling closes it too.
    feed()->trendTableView()->simulateScroll({0, 10});
    EXPECT_FALSE(feed()->popupsView());
}

TEST_F(ClassTabActionsTest, ACommentIsSentAndAddedToThePost) {
    h.server().on(kComment, FakeServer::json(kAccepted));
    ASSERT_TRUE(openComment(0));
    ASSERT_TRUE(feed()->inputBarT());
    EXPECT_TRUE(feed()->inputBarT()->textField()->isFirstResponder());
    ASSERT_TRUE(send("评论 作者s2002", "  "));
    EXPECT_EQ(h.server().lastRequest(kComment)->form, (FakeServer::Fields{{"UserID", AppHarness::kStudentAccount},
                                                                          {"AutherUserID", ""},
                                                                          {"QuanID", "1"},
                                                                          {"Content", "  "},
                                                                          {"Sign", "1"}}));
    EXPECT_FALSE(feed()->allView()) << "the input closes";
    const Json& comments = shownPost(0)["comments"];
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments[2], (Json{{"realname", "李小明"},
                                 {"content", "  "},
                                 {"antherrealname", ""},
                                 {"userid", AppHarness::kStudentAccount}}));
    EXPECT_EQ(row(0)->commentsView()->commentsArr().size(), 3u);
    expectCacheAsShown();
}

TEST_F(ClassTabActionsTest, ACommentOnAPostWithoutACommentListStartsOne) {
    h.server().on(kComment, FakeServer::json(kAccepted));
    ASSERT_TRUE(openComment(2));
    ASSERT_TRUE(send("评论 作者s2003", "第一条"));
    ASSERT_TRUE(shownPost(2)["comments"].is_array());
    ASSERT_EQ(shownPost(2)["comments"].size(), 1u);
    EXPECT_EQ(shownPost(2)["comments"][0]["content"], "第一条");
    EXPECT_FALSE(row(2)->commentsView()->isHidden());
    expectCacheAsShown();
}

TEST_F(ClassTabActionsTest, AnEmptyCommentIsNotSent) {
    ASSERT_TRUE(openComment(0));
    ASSERT_TRUE(send("评论 作者s2002", ""));
    EXPECT_EQ(h.screen().alertText(), "提示 / 没有写内容");
    EXPECT_EQ(h.server().requestCount(kComment), 0u);
    EXPECT_TRUE(feed()->allView());
}

TEST_F(ClassTabActionsTest, ATapOutsideTheInputBarClosesIt) {
    ASSERT_TRUE(openComment(0));
    auto overlay = feed()->allView();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(h.screen().tap(overlay->subviews().front()));
    EXPECT_FALSE(feed()->allView());
    EXPECT_FALSE(feed()->inputBarT());
}

TEST_F(ClassTabActionsTest, ATapOnAnotherOnesCommentAnswersIt) {
    h.server().on(kComment, FakeServer::json(kAccepted));
    ASSERT_TRUE(tapComment(0, 1));
    ASSERT_TRUE(send("回复 王老师", "谢谢老师"));
    EXPECT_EQ(h.server().lastRequest(kComment)->field("AutherUserID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(h.server().lastRequest(kComment)->field("QuanID"), "1");
    EXPECT_EQ(shownPost(0)["comments"].back()["antherrealname"], "王老师");
    EXPECT_THAT(row(0)->commentsView()->tableView()->numberOfRowsInSection(0), 3);
    expectCacheAsShown();
}

TEST_F(ClassTabActionsTest, OnesOwnCommentIsDeletedAfterTheConfirmation) {
    h.server().on(kDeleteComment, FakeServer::json(kAccepted));
    ASSERT_TRUE(tapComment(0, 0));
    EXPECT_EQ(h.screen().alertText(), "提示信息确认删除吗？");
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    EXPECT_EQ(h.server().requestCount(kDeleteComment), 0u);

    ASSERT_TRUE(tapComment(0, 0));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(h.server().lastRequest(kDeleteComment)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kStudentAccount}, {"C_ID", "c1"}, {"Sign", "1"}}));
    ASSERT_EQ(shownPost(0)["comments"].size(), 1u);
    EXPECT_EQ(shownPost(0)["comments"][0]["id"], "c2");
    expectCacheAsShown();
}

// A comment added here has no id until the next first page brings the server's copy: it is never sent for
// deletion (as "no id"), and no comment without an id counts as the same comment as another.
TEST_F(ClassTabActionsTest, ACommentWithoutAnIdIsNotSentForDeletion) {
    h.server().on(kComment, FakeServer::json(kAccepted));
    h.server().on(kDeleteComment, FakeServer::json(kAccepted));
    for (const char* text : {"一", "二"}) {
        ASSERT_TRUE(openComment(0));
        ASSERT_TRUE(send("评论 作者s2002", text));
    }
    ASSERT_EQ(shownPost(0)["comments"].size(), 4u);

    // Deleting a comment with an id leaves those without one.
    ASSERT_TRUE(tapComment(0, 0));
    ASSERT_TRUE(confirm());
    ASSERT_EQ(shownPost(0)["comments"].size(), 3u);
    EXPECT_EQ(shownPost(0)["comments"][1]["content"], "一");
    EXPECT_EQ(shownPost(0)["comments"][2]["content"], "二");
    expectCacheAsShown();

    // Deleting one without an id asks the feed again for the server's copy, which has the ids.
    Json serverCopy = posts();
    serverCopy[0]["comments"] = {
        teachersComment(),
        {{"id", "c3"}, {"userid", AppHarness::kStudentAccount}, {"realname", "李小明"}, {"content", "一"}},
        {{"id", "c4"}, {"userid", AppHarness::kStudentAccount}, {"realname", "李小明"}, {"content", "二"}}};
    answerPage("", page(serverCopy));
    const std::size_t pages = h.server().requestCount(kQuans);
    ASSERT_TRUE(tapComment(0, 1));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(h.server().requestCount(kDeleteComment), 1u);
    EXPECT_EQ(h.server().requestCount(kQuans), pages + 1);
    EXPECT_EQ(shownPost(0)["comments"], serverCopy[0]["comments"]);
    ASSERT_TRUE(tapComment(0, 1));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(h.server().lastRequest(kDeleteComment)->field("C_ID"), "c3");
}

TEST_F(ClassTabActionsTest, OnesOwnPostIsDeletedAfterTheConfirmation) {
    h.server().on(kDeletePost, FakeServer::json(kAccepted));
    ASSERT_TRUE(row(1)->deleteButton() && !row(1)->deleteButton()->isHidden());
    EXPECT_TRUE(row(0)->deleteButton()->isHidden());
    ASSERT_TRUE(h.screen().tap(row(1)->deleteButton()));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(h.server().lastRequest(kDeletePost)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kStudentAccount}, {"QuanID", "2"}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "删除成功");
    EXPECT_THAT(shownTexts(), ElementsAre("甲", "没有评论"));
    expectCacheAsShown();
}

TEST_F(ClassTabActionsTest, APostTheServerWillNotDeleteStays) {
    h.server().on(kDeletePost, FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(h.screen().tap(row(1)->deleteButton()));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(h.screen().hudText(), "删除失败");
    EXPECT_THAT(shownTexts(), ElementsAre("甲", "我的帖子", "没有评论"));
}

// A page may repeat a post: a like changes the first copy, a comment both, a deletion takes both.
TEST_F(ClassTabActionsTest, APostShownTwice) {
    answerPage("", page({post("1", "s2002", "甲"), post("5", "s2002", "乙"), post("1", "s2002", "甲")}));
    ASSERT_TRUE(pullDown());
    h.server().on(kSupport, FakeServer::json({{"state", "1"}, {"supportnum", 1}, {"supportlist", "李小明"}}));
    h.server().on(kComment, FakeServer::json(kAccepted));
    h.server().on(kDeletePost, FakeServer::json(kAccepted));
    ASSERT_TRUE(like(2));
    EXPECT_EQ(shownPost(0)["support"], "1");
    EXPECT_EQ(shownPost(2)["support"], "0");
    ASSERT_TRUE(openComment(2));
    ASSERT_TRUE(send("评论 作者s2002", "两份"));
    EXPECT_EQ(shownPost(0)["comments"].size(), 1u);
    EXPECT_EQ(shownPost(2)["comments"].size(), 1u);
    expectCacheAsShown();
    // Not the post's own: deleted through the list as the server allowed it.
    feed()->TrendsTableViewCellDidClickedDeleteBtn(nullptr, *row(0)->deleteButton(), "1");
    ASSERT_TRUE(confirm());
    EXPECT_THAT(ids(feed()->posts()), ElementsAre("5"));
    expectCacheAsShown();
}

// The list shown is the master copy: a cache file that cannot be read never empties the feed.
TEST_F(ClassTabActionsTest, AnUnreadableCacheFileIsWrittenAgainFromTheListShown) {
    const auto file = ArchivePath::archivePath(NRTrendsCache::fileName);
    std::ofstream(file, std::ios::trunc) << "not a property list";
    h.server().on(kSupport, FakeServer::json({{"state", "1"}, {"supportnum", 1}, {"supportlist", "李小明"}}));
    ASSERT_TRUE(like(0));
    EXPECT_THAT(shownTexts(), ElementsAre("甲", "我的帖子", "没有评论"));
    EXPECT_THAT(ids(cacheFile()), ElementsAre("1", "2", "3"));
    EXPECT_EQ(cacheFile()[0]["support"], "1");
}

TEST_F(ClassTabActionsTest, ATappedThumbnailOpensTheViewerOnThatPicture) {
    auto picture = [](const std::string& name) {
        return Json{{"smallurl", "http://127.0.0.1:9/s/" + name},
                    {"bigurl", "http://127.0.0.1:9/b/" + name},
                    {"filetype", "12"}};
    };
    const Json files = {{{"smallurl", ""}, {"bigurl", "http://127.0.0.1:9/a.mp3"}, {"filetype", "3"}},
                        picture("1.png"),
                        picture("2.png"),
                        picture("3.png")};
    answerPage("", page({post("1", "s2002", "相册", 1, {{"files", files}})}));
    ASSERT_TRUE(pullDown());
    auto thumbnails = row(0)->photosView()->photoViewArr();
    ASSERT_TRUE(h.screen().tap(thumbnails[2]->btn()));
    auto viewer = feed()->photosView();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isInWindow());
    ASSERT_EQ(viewer->pages().size(), 4u);
    EXPECT_EQ(viewer->scrollView()->currentPage(), 3);

    // While it is shown, the next tap fills the same viewer.
    feed()->photosView()->setHidden(true);
    ASSERT_TRUE(h.screen().tap(thumbnails[0]->btn()));
    EXPECT_EQ(feed()->photosView(), viewer);
    EXPECT_FALSE(viewer->isHidden());
    EXPECT_EQ(viewer->scrollView()->currentPage(), 1);
}

// The comment lists and photo grids of other screens post the same notifications: only this feed's rows
// are answered.
TEST_F(ClassTabActionsTest, TapsOutsideThisFeedAreNotTakenForItsPosts) {
    auto& center = platform::Context::current().notifications();
    auto stranger = std::make_shared<NRTrendsCommentsView::Click>(
        NRTrendsCommentsView::Click{ownComment(), NRTrends::objectWithKeyValues(post("99", "s2002", "别处的帖子"))});
    center.post(NRTrendsCommentsView::kCommentsClickNotification, stranger);
    EXPECT_EQ(h.screen().alertText(), "");
    EXPECT_FALSE(feed()->allView());

    auto grid = NRTrendsPhotosView::create();
    grid->setTag(0);
    grid->setImg_urls({NRPhoto::objectWithKeyValues({{"smallurl", "http://127.0.0.1:9/s.png"}, {"filetype", "12"}})});
    grid->photoViewClick(grid->photoViewArr()[0]);
    EXPECT_FALSE(feed()->photosView());
}

// Every bad reply to an action: nothing changes, except where the reply says "state" "1" (which a reply
// with members of the wrong types does), and the failure texts of each action.
struct ActionCase {
    const char* name;
    const char* path;
    // Does the action on the prepared feed; true when it could be done.
    bool (*act)(ClassTabActionsTest&);
    const char* transportText; // shown when the request fails
    const char* refusedText;   // shown for any other answer but "state" "1"
};
// Printed as its name, so the test's name reads the same in every build.
void PrintTo(const ActionCase& c, std::ostream* out) {
    *out << c.name;
}

const ActionCase kActions[] = {
    {"Like", kSupport, [](ClassTabActionsTest& t) { return t.like(0); }, "连接服务器错误", ""},
    {"Comment", kComment, [](ClassTabActionsTest& t) { return t.openComment(0) && t.send("评论 作者s2002", "好"); },
     "连接服务器错误", ""},
    {"DeleteComment", kDeleteComment, [](ClassTabActionsTest& t) { return t.tapComment(0, 0) && t.confirm(); }, "", ""},
    {"DeletePost", kDeletePost, [](ClassTabActionsTest& t) { return t.deleteOwnPost(); }, "连接服务器错误", "删除失败"},
};

class ClassTabBadReplyTest : public ClassTabActionsTest,
                             public ::testing::WithParamInterface<std::tuple<ActionCase, BadReply>> {};

TEST_P(ClassTabBadReplyTest, ChangesNothingUnlessTheStateSaysSo) {
    const auto& [action, bad] = GetParam();
    installBadReply(h.server(), action.path, bad);
    const Json before = feed()->posts();
    ASSERT_TRUE(action.act(*this)) << h.screen().lastError();
    ASSERT_GE(h.server().requestCount(action.path), 1u);

    const auto body = platform::json::parseObject(bad.reply.body);
    const bool accepted = bad.reply.fault == FakeServer::Fault::None && body && platform::json::isSuccess(*body);
    if (accepted) {
        EXPECT_NE(feed()->posts(), before);
    } else {
        EXPECT_EQ(feed()->posts(), before);
        EXPECT_EQ(h.screen().hudText(),
                  bad.kind == BadReply::Kind::Transport ? action.transportText : action.refusedText);
    }
    expectCacheAsShown();
}

std::string actionCaseName(const ::testing::TestParamInfo<std::tuple<ActionCase, BadReply>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Bad, ClassTabBadReplyTest,
                         ::testing::Combine(::testing::ValuesIn(kActions), ::testing::ValuesIn(badReplies(false))),
                         actionCaseName);

} // namespace
