// The student's received messages against the fake main API, opened from the "more" tab: the pages, the
// unread count they reset, the three kinds of message and what a tap on each opens, folding, and texts of
// any shape.
#include "me/myMessageViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "tests/me/MoreTabFixture.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

#include <map>
#include <mutex>

namespace {

using namespace platform;
using User = AppHarness::User;
using ::testing::ElementsAre;

constexpr const char* kMsgs = "/v2/GetMyMsgs";

Json message(const std::string& tagid, const std::string& content, Json more = Json::object()) {
    Json m = {{"realname", "王老师"}, {"head", ""},          {"content", content},    {"time", "2026-03-04 09:00:00"},
              {"tagid", tagid},       {"relationid", "501"}, {"recipientid", "1001"}, {"state", "0"}};
    m.update(more);
    return m;
}
Json page(Json msgs, const char* state = "1") {
    return {{"state", state}, {"msgs", std::move(msgs)}};
}

// Thirty CJK characters: three lines in the 185-point box at 14 points (13 a line).
const std::string kLongNotice = "同学们请注意明天上午第二节课改为体育课请带好运动鞋和水杯准时到操场集合";

class MessagesTest : public MoreTabFixture {
protected:
    MessagesTest() {
        h.server().on(kMsgs, [this](const FakeServer::Request& request) {
            std::lock_guard lock(mutex_);
            auto found = pages_.find(request.field("time"));
            return found == pages_.end() ? FakeServer::json(page(Json::array())) : found->second;
        });
        standInFor("DetailViewController");
        standInFor("PomavDetailPreviewViewController");
    }
    void answerPage(const std::string& time, FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        pages_[time] = std::move(reply);
    }
    // Logs the student in, opens the "more" tab and its messages row, and serves the app until the first
    // page has been handled.
    bool open() { return openMoreTab(User::Student) && openList(); }
    // The messages row of the open "more" tab.
    bool openList() {
        if (!h.screen().tap("我接收的消息") || !h.settle())
            return false;
        list = std::dynamic_pointer_cast<myMessageViewController>(topOfMoreTab());
        return list && h.app().runUntil([&] { return !list->isWaitingForReplies(); });
    }
    // Lets the pulls before end, then pulls and serves the app until the reply has been handled.
    bool pull(ScrollEdge edge) {
        h.screen().advance(myMessageViewController::kRefreshSeconds);
        return list->tableList()->simulatePull(edge) && h.settle();
    }
    std::shared_ptr<TableViewCell> row(int index) const { return scrollToCell(*list->tableList(), {0, index}); }
    std::vector<std::shared_ptr<Label>> labels(int index) const {
        std::vector<std::shared_ptr<Label>> out;
        for (const auto& view : row(index)->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(view))
                out.push_back(label);
        return out;
    }
    std::string text(int index) const { return labels(index)[2]->text(); }
    std::string kindIcon(int index) const {
        auto icon = std::dynamic_pointer_cast<ImageView>(row(index)->contentView()->subviews().back());
        return icon && icon->image() ? icon->image()->name() : "";
    }
    double height(int index) const { return list->tableList()->rectForRowAtIndexPath({0, index}).height(); }
    std::size_t rows() const { return std::size_t(list->tableList()->numberOfRowsInSection(0)); }

    std::shared_ptr<myMessageViewController> list;
    std::mutex mutex_;
    std::map<std::string, FakeServer::Reply> pages_;
};

TEST_F(MessagesTest, TheFirstPageIsShownAndReArmsTheUnreadAlerts) {
    answerPage("0", FakeServer::json(page(Json::array(
                        {message("15", "请带好作业本。"), message("22", "朗读课文"), message("230", "读得很好")}))));
    ASSERT_TRUE(openMoreTab(User::Student));
    settings().set("newMessageCount", "5");
    ASSERT_TRUE(openList());
    EXPECT_EQ(list->title(), "接收到的消息");
    const auto sent = h.server().lastRequest(kMsgs);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, (FakeServer::Fields{
                              {"UserID", AppHarness::kStudentAccount}, {"Type", "10"}, {"time", "0"}, {"Sign", "1"}}));
    ASSERT_EQ(rows(), 3u);
    EXPECT_EQ(settings().string("newMessageCount"), "0");
    // Name, kind, text, time; the kind icon on the right.
    std::vector<std::string> texts;
    for (const auto& label : labels(0))
        texts.push_back(label->text());
    EXPECT_THAT(texts, ElementsAre("王老师", "发送通知", "请带好作业本。", "2026-03-04 09:00:00"));
    EXPECT_EQ(labels(1)[1]->text(), "提醒作业");
    EXPECT_EQ(labels(2)[1]->text(), "点评作业");
    EXPECT_EQ(kindIcon(0), "Icon_notice");
    EXPECT_EQ(kindIcon(1), "Icon_audio");
    EXPECT_EQ(kindIcon(2), "Icon_vedio");
    // The kind label follows the name.
    EXPECT_EQ(labels(0)[1]->frame().x(), 70 + labels(0)[0]->frame().width() + 10);
}

TEST_F(MessagesTest, ARefusedFirstPageIsListedLaterAndLeavesTheCount) {
    answerPage("0", FakeServer::json(page(Json::array({message("21", "抄写")}), "0")));
    ASSERT_TRUE(openMoreTab(User::Student));
    settings().set("newMessageCount", "5");
    ASSERT_TRUE(openList());
    EXPECT_EQ(list->testInfoArray().size(), 1u);
    EXPECT_EQ(rows(), 0u);
    EXPECT_EQ(settings().string("newMessageCount"), "5");
    h.screen().advance(myMessageViewController::kRefreshSeconds);
    EXPECT_EQ(rows(), 1u);
    EXPECT_FALSE(list->refreshHeader()->isRefreshing());
}

// Every kind of message: reminders open the homework detail, reviews the attachment preview, notices and
// unknown kinds open nothing.
TEST_F(MessagesTest, EachKindOfMessageOpensItsScreen) {
    struct Case {
        const char* tagid;
        const char* screen; // nullptr: nothing opens
        Json properties;
    };
    const Case cases[] = {
        {"21", "DetailViewController", {{"buttonTag", "21"}, {"taskid", "501"}}},
        {"22", "DetailViewController", {{"buttonTag", "22"}, {"taskid", "501"}}},
        {"23", "DetailViewController", {{"buttonTag", "23"}, {"taskid", "501"}}},
        {"210",
         "PomavDetailPreviewViewController",
         {{"taskType", "21"}, {"taskId", "501"}, {"userUid", "1001"}, {"comment", "消息210"}}},
        {"220",
         "PomavDetailPreviewViewController",
         {{"taskType", "22"}, {"taskId", "501"}, {"userUid", "1001"}, {"comment", "消息220"}}},
        {"230",
         "PomavDetailPreviewViewController",
         {{"taskType", "23"}, {"taskId", "501"}, {"userUid", "1001"}, {"comment", "消息230"}}},
        {"15", nullptr, {}},
        {"99", nullptr, {}},
        {"", nullptr, {}},
    };
    Json msgs = Json::array();
    for (const auto& c : cases)
        msgs.push_back(message(c.tagid, std::string("消息") + c.tagid));
    answerPage("0", FakeServer::json(page(msgs)));
    ASSERT_TRUE(open());
    ASSERT_EQ(rows(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.tagid);
        const auto before = opened.size();
        ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, int(i)}));
        h.screen().runUntilIdle();
        if (!c.screen) {
            EXPECT_EQ(opened.size(), before);
            EXPECT_EQ(topOfMoreTab(), list);
            continue;
        }
        ASSERT_EQ(opened.size(), before + 1);
        EXPECT_EQ(opened.back()->className(), c.screen);
        EXPECT_EQ(opened.back()->properties(), c.properties);
        EXPECT_TRUE(opened.back()->hidesBottomBarWhenPushed());
        EXPECT_EQ(opened.back()->view()->backgroundColor(), Color::white());
        EXPECT_EQ(topOfMoreTab(), opened.back());
        list->navigationController()->popViewControllerAnimated(false);
    }
    // An unknown kind has neither icon nor kind label.
    EXPECT_EQ(kindIcon(7), "");
    EXPECT_EQ(labels(7)[1]->text(), "");
}

TEST_F(MessagesTest, ALongNoticeFoldsToTwoLinesAndATapUnfoldsAndFoldsIt) {
    answerPage("0", FakeServer::json(page(Json::array({message("15", kLongNotice), message("15", "好")}))));
    ASSERT_TRUE(open());
    const double full = TextMetrics::measure(kLongNotice, Font::system(14), 185, LineBreakMode::CharWrap).height;
    ASSERT_GT(full, myMessageViewController::kFoldedHeight);
    EXPECT_DOUBLE_EQ(height(0), myMessageViewController::kFoldedHeight + 76);
    EXPECT_DOUBLE_EQ(labels(0)[2]->frame().height(), myMessageViewController::kFoldedHeight);

    ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, 0}));
    EXPECT_DOUBLE_EQ(height(0), full + 76);
    EXPECT_TRUE(list->testInfoArray()[0].expanded);
    EXPECT_DOUBLE_EQ(labels(0)[2]->frame().height(), full);
    // The time sits 10 below the text.
    EXPECT_DOUBLE_EQ(labels(0)[3]->frame().y(), 39 + full + 10);

    ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, 0}));
    EXPECT_DOUBLE_EQ(height(0), myMessageViewController::kFoldedHeight + 76);

    // A one-line notice turns its flag over and keeps its height.
    const double oneLine = height(1);
    ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, 1}));
    EXPECT_TRUE(list->testInfoArray()[1].expanded);
    EXPECT_DOUBLE_EQ(height(1), oneLine);
}

// Whatever the server sends in a message's texts, the rows are built and measured and taps do their part.
TEST_F(MessagesTest, TextsOfAnyShapeNeverBreakARow) {
    const Json odd[] = {
        message("15", ""),
        message("15", "é"),
        message("15", "\xf0\x9f\x98\x80"), // one character of four bytes
        message("15", "a\nb\nc\nd\ne"),    // lines of one letter
        message("15", std::string(2000, 'x')),
        {{"tagid", 15}, {"content", 42}, {"realname", 7}, {"time", 0}},
        {{"tagid", "21"}},
        {{"tagid", "210"}, {"relationid", Json()}, {"recipientid", Json::array()}},
        Json::object(),
        message("十五", "标签不是数字"),
    };
    Json msgs = Json::array();
    for (const auto& m : odd)
        msgs.push_back(m);
    answerPage("0", FakeServer::json(page(msgs)));
    ASSERT_TRUE(open());
    ASSERT_EQ(rows(), std::size(odd));
    for (std::size_t i = 0; i < std::size(odd); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(height(int(i)), 76);
        ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, int(i)}));
        h.screen().runUntilIdle();
        if (topOfMoreTab() != list)
            list->navigationController()->popViewControllerAnimated(false);
    }
    EXPECT_EQ(labels(5)[2]->text(), "42");
    EXPECT_EQ(labels(5)[0]->text(), "7");
    // The reminder and the review without ids still open their screens, with empty ids.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]->properties(), (Json{{"buttonTag", "21"}, {"taskid", ""}}));
    EXPECT_EQ(opened[1]->properties(), (Json{{"taskType", "21"}, {"taskId", ""}, {"userUid", ""}, {"comment", ""}}));
}

// A long text is broken into lines once, when its page comes: not again for every row on every reload, nor
// for a tap that folds or unfolds it.
TEST_F(MessagesTest, EachTextIsMeasuredOnceHoweverOftenTheListReloads) {
    const std::string longText(300'000, 'x');
    answerPage("0", FakeServer::json(page(
                        Json::array({message("21", longText), message("15", kLongNotice), message("15", longText)}))));
    const auto beforeOpening = TextMetrics::laidOutCharacters();
    ASSERT_TRUE(open());
    ASSERT_EQ(rows(), 3u);
    EXPECT_LT(TextMetrics::laidOutCharacters() - beforeOpening, 3 * longText.size()) << "each text once";

    const auto opened = TextMetrics::laidOutCharacters();
    for (int i = 0; i < 5; ++i)
        list->tableList()->reloadData();
    for (int tap = 0; tap < 2; ++tap)
        for (int index : {2, 1})
            ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, index}));
    EXPECT_LT(TextMetrics::laidOutCharacters() - opened, longText.size()) << "measured again";
    const double full = TextMetrics::measure(longText, Font::system(14), 185, LineBreakMode::CharWrap).height;
    EXPECT_DOUBLE_EQ(height(0), full + 76);
    EXPECT_DOUBLE_EQ(height(2), myMessageViewController::kFoldedHeight + 76);
}

TEST_F(MessagesTest, AMessageAlreadyReadIsMuted) {
    answerPage("0",
               FakeServer::json(page(Json::array({message("21", "已读", {{"state", "10"}}), message("21", "未读")}))));
    ASSERT_TRUE(open());
    EXPECT_EQ(labels(0)[0]->textColor(), Color::fromRGB255(69, 92, 139));
    for (int l = 1; l < 4; ++l)
        EXPECT_EQ(labels(0)[l]->textColor(), Color::lightGray());
    for (const auto& label : labels(1))
        EXPECT_EQ(label->textColor(), Color::black());
}

TEST_F(MessagesTest, PullingUpAppendsTheNextPageFromTheLastMessage) {
    answerPage("0",
               FakeServer::json(page(Json::array({message("21", "一", {{"time", "2026-03-05 10:00:00"}}),
                                                  message("15", kLongNotice, {{"time", "2026-03-04 09:00:00"}})}))));
    answerPage("2026-03-04 09:00:00",
               FakeServer::json(page(Json::array({message("15", kLongNotice, {{"time", "2026-03-01 08:00:00"}})}))));
    ASSERT_TRUE(open());
    ASSERT_TRUE(scrollAndTapRow(*list->tableList(), {0, 1})); // unfold the notice: pages keep their flags
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    EXPECT_EQ(h.server().lastRequest(kMsgs)->field("time"), "2026-03-04 09:00:00");
    ASSERT_EQ(list->testInfoArray().size(), 3u);
    EXPECT_TRUE(list->testInfoArray()[1].expanded);
    EXPECT_FALSE(list->testInfoArray()[2].expanded);
    EXPECT_EQ(rows(), 3u);

    // The page after it is empty: said so, and nothing changes.
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    EXPECT_EQ(h.server().lastRequest(kMsgs)->field("time"), "2026-03-01 08:00:00");
    EXPECT_EQ(h.screen().hudText(), "已经没有内容了");
    EXPECT_EQ(list->testInfoArray().size(), 3u);
    h.screen().advance(myMessageViewController::kRefreshSeconds);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());

    // A pull-down starts again from the newest page, every notice folded.
    ASSERT_TRUE(pull(ScrollEdge::Top));
    EXPECT_EQ(list->testInfoArray().size(), 2u);
    EXPECT_FALSE(list->testInfoArray()[1].expanded);
}

TEST_F(MessagesTest, AnEmptyListAsksForNoNextPage) {
    ASSERT_TRUE(open());
    const auto asked = h.server().requestCount(kMsgs);
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    EXPECT_EQ(h.server().requestCount(kMsgs), asked);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());
}

TEST_F(MessagesTest, AFailedPageSaysSoAndKeepsTheList) {
    answerPage("0", FakeServer::json(page(Json::array({message("21", "一")}))));
    answerPage("2026-03-04 09:00:00", FakeServer::fault(FakeServer::Fault::DropConnection));
    ASSERT_TRUE(open());
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    EXPECT_EQ(h.screen().hudText(), "网络错误,连接不到服务器");
    EXPECT_EQ(list->testInfoArray().size(), 1u);
    // An error page in place of the newest page: the list stays, and so does the stored count.
    answerPage("0", FakeServer::fault(FakeServer::Fault::Http500NotJson));
    settings().set("newMessageCount", "5");
    ASSERT_TRUE(pull(ScrollEdge::Top));
    EXPECT_EQ(list->testInfoArray().size(), 1u);
    EXPECT_EQ(settings().string("newMessageCount"), "5");
}

// A next page still on its way when the person pulls down again would follow a list it was not asked for.
TEST_F(MessagesTest, ANextPageAskedBeforeAPullDownIsDropped) {
    answerPage("0", FakeServer::json(page(Json::array({message("21", "一")}))));
    answerPage("2026-03-04 09:00:00",
               FakeServer::delayed(0.3, FakeServer::json(page(Json::array({message("21", "旧的下一页")})))));
    ASSERT_TRUE(open());
    ASSERT_TRUE(list->tableList()->simulatePull(ScrollEdge::Bottom));
    ASSERT_TRUE(pull(ScrollEdge::Top));
    ASSERT_EQ(h.server().requestCount(kMsgs), 3u);
    ASSERT_EQ(list->testInfoArray().size(), 1u);
    EXPECT_EQ(json::text(list->testInfoArray()[0].record, "content"), "一");
}

} // namespace
