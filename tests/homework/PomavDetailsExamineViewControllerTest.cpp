// The teacher's review of who finished a homework: the lists by class ("GetTaskStudent") in rows of four, the
// class filter and the reminder ("SetMsg"), against the fake main API; and the homework detail's review button,
// which opens it.
#include "homework/PomavDetailsExamineViewController.h"
#include "homework/HomeworkScreens.h"
#include "platform/core/TextParts.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/BadReplies.h"
#include "tests/support/ListRows.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace {

using platform::Json;
using ::testing::ElementsAre;

constexpr const char* kStudents = "/v2/GetTaskStudent";
constexpr const char* kSend = "/v2/SetMsg";
constexpr const char* kAllCodes = "2014001,2014002";
// 15 characters, 45 bytes.
constexpr const char* kContent = "朗读课文《海港》第一段并录音。";

// Students {id, name, state}.
Json users(std::initializer_list<std::tuple<const char*, const char*, const char*>> list) {
    Json out = Json::array();
    for (const auto& [id, name, state] : list)
        out.push_back({{"userid", id}, {"username", name}, {"state", state}});
    return out;
}

// `unfinished` students who have not answered, then `finished` who have.
Json crowd(int unfinished, int finished) {
    Json out = Json::array();
    for (int k = 0; k < unfinished; ++k)
        out.push_back({{"userid", std::to_string(100 + k)}, {"username", "未" + std::to_string(k)}, {"state", "0"}});
    for (int k = 0; k < finished; ++k)
        out.push_back({{"userid", std::to_string(200 + k)}, {"username", "完" + std::to_string(k)}, {"state", "1"}});
    return out;
}

class ReviewTest : public DetailScreen {
protected:
    ReviewTest() {
        classes_[kAllCodes] = users({{"11", "赵一", "0"}, {"12", "钱二", "1"}, {"13", "孙三", "0"}});
        classes_["2014001"] = users({{"11", "赵一", "0"}, {"12", "钱二", "1"}});
        classes_["2014009"] = users({{"19", "周九", "0"}});
        h.server().on(kStudents, [this](const FakeServer::Request& request) {
            std::lock_guard lock(mutex_);
            auto found = classes_.find(request.field("GradeClass"));
            return FakeServer::json(
                {{"state", "1"}, {"users", found == classes_.end() ? Json::array() : found->second}});
        });
        h.server().on(kSend, FakeServer::json({{"state", "1"}}));
    }

    void setClass(const std::string& codes, Json list) {
        std::lock_guard lock(mutex_);
        classes_[codes] = std::move(list);
    }

    // Logs in and opens the review by name over the class tab, as the homework detail opens it.
    std::shared_ptr<PomavDetailsExamineViewController> openReview(const std::string& content = kContent,
                                                                  const std::string& classes = kAllCodes) {
        if (!h.loginAs(AppHarness::User::Teacher))
            return nullptr;
        h.server().on("/v2/GetTaskDetailNew", FakeServer::json({{"state", "0"}}));
        Json grad = Json::array();
        for (const auto& code : platform::TextParts::split(classes, ','))
            grad.push_back(code);
        if (!h.screen().open("PomavDetailsExamineViewController", {{"tagID", "22"},
                                                                   {"taskStId", "77"},
                                                                   {"classID", classes},
                                                                   {"classGrad", grad},
                                                                   {"taskContent", content}}))
            return nullptr;
        settled();
        return review();
    }
    std::shared_ptr<PomavDetailsExamineViewController> review() const {
        return topAs<PomavDetailsExamineViewController>();
    }
    std::string header(int section) const {
        auto& table = *review()->taskTableView();
        return review()->titleForHeaderInSection(table, section).value_or("");
    }
    // The name buttons of a section's row, in order.
    std::vector<std::shared_ptr<platform::Button>> names(int section) const {
        std::vector<std::shared_ptr<platform::Button>> out;
        auto cell = scrollToCell(*review()->taskTableView(), {section, 0});
        if (cell)
            for (const auto& view : cell->contentView()->subviews())
                if (auto button = std::dynamic_pointer_cast<platform::Button>(view))
                    out.push_back(button);
        return out;
    }
    std::vector<std::string> titles(int section) const {
        std::vector<std::string> out;
        for (const auto& button : names(section))
            out.push_back(button->currentTitle());
        return out;
    }
    bool openReminder() { return h.screen().tap(review()->reminderButton()); }
    std::string reminderText() const {
        auto bar = review()->inputBar();
        return bar ? bar->textField()->text() : "<no bar>";
    }
    bool sendReminder() { return h.screen().tap(review()->inputBar()->sendBtn()) && settled(); }

    std::mutex mutex_;
    std::map<std::string, Json> classes_;
};

TEST_F(ReviewTest, ListsWhoHasNotFinishedAndWhoHasForAllTheHomeworksClasses) {
    auto screen = openReview();
    ASSERT_TRUE(screen);
    const auto asked = h.server().lastRequest(kStudents);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->form,
              (FakeServer::Fields{{"UserID", kTeacher}, {"TaskID", "77"}, {"GradeClass", kAllCodes}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "") << "the loading HUD is gone";
    EXPECT_EQ(header(0), "未完成2/3");
    EXPECT_EQ(header(1), "已完成1/3");
    EXPECT_THAT(titles(0), ElementsAre("赵一", "孙三"));
    EXPECT_THAT(titles(1), ElementsAre("钱二"));
    EXPECT_THAT(screen->noTaskIdArray(), ElementsAre("11", "13"));
    EXPECT_THAT(screen->finishTaskIdArray(), ElementsAre("12"));
    EXPECT_TRUE(h.screen().isShowing("赵一"));
    EXPECT_EQ(screen->titleButton()->currentTitle(), "检查作业");
    EXPECT_TRUE(h.screen().isOnScreen(*screen->reminderButton()));
}

// Each list in rows of four: n names take n / 4 rounded up rows (one when empty), the last holding the rest.
TEST_F(ReviewTest, NamesFillRowsOfFour) {
    struct Case {
        int unfinished;
        int rows;
        int last;
    };
    const Case cases[] = {{0, 1, 0}, {3, 1, 3}, {4, 1, 4}, {5, 2, 1}, {8, 2, 4}, {9, 3, 1}};
    for (const auto& c : cases) {
        const auto rows = PomavDetailsExamineViewController::rowsOf(std::size_t(c.unfinished));
        EXPECT_EQ(rows.rows, c.rows) << c.unfinished;
        EXPECT_EQ(rows.last, c.last) << c.unfinished;
    }

    setClass(kAllCodes, crowd(9, 4));
    auto screen = openReview();
    ASSERT_TRUE(screen);
    for (const auto& c : cases) {
        setClass("2014002", crowd(c.unfinished, 4));
        ASSERT_TRUE(h.screen().tap(screen->titleButton()));
        ASSERT_TRUE(h.screen().tapAlertButton("一年级2班")) << h.screen().lastError();
        ASSERT_TRUE(settled());
        SCOPED_TRACE(c.unfinished);
        auto& table = *screen->taskTableView();
        EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 35.0 * c.rows);
        EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), 35.0);
        EXPECT_EQ(table.numberOfRowsInSection(0), 1);
        const auto buttons = names(0);
        ASSERT_EQ(int(buttons.size()), c.unfinished);
        // Name r, c of the grid at (17 + 77c, 5 + 35r), 60 by 30.
        for (int k = 0; k < c.unfinished; ++k)
            EXPECT_EQ(buttons[std::size_t(k)]->frame(),
                      (platform::Rect{17.0 + 77 * (k % 4), 5.0 + 35 * (k / 4), 60, 30}));
        // The last row holds `last` names.
        int inLast = 0;
        for (const auto& button : buttons)
            inLast += button->frame().y() == 5.0 + 35 * (c.rows - 1) ? 1 : 0;
        EXPECT_EQ(inLast, c.last);
        EXPECT_EQ(header(0), fmt::format("未完成{}/{}", c.unfinished, c.unfinished + 4));
        EXPECT_EQ(header(1), fmt::format("已完成4/{}", c.unfinished + 4));
    }
}

TEST_F(ReviewTest, TheFilterLoadsOneClassAndAllClassesAgain) {
    setClass("2014001,2014009", users({{"11", "赵一", "0"}, {"19", "周九", "0"}}));
    auto screen = openReview(kContent, "2014001,2014009");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    auto sheet = platform::ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    // A class the teacher's login does not name shows an empty title, and still loads.
    EXPECT_THAT(sheet->buttonTitles(), ElementsAre("全部班级", "一年级1班", ""));
    ASSERT_TRUE(sheet->tapButton(2));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kStudents)->field("GradeClass"), "2014009");
    EXPECT_THAT(titles(0), ElementsAre("周九"));
    EXPECT_EQ(header(0), "未完成1/1");

    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("全部班级"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kStudents)->field("GradeClass"), "2014001,2014009");
    EXPECT_THAT(titles(0), ElementsAre("赵一", "周九"));
    EXPECT_EQ(screen->titleButton()->currentTitle(), "检查作业");
}

TEST_F(ReviewTest, AReplyWithoutUsersEmptiesBothLists) {
    auto screen = openReview();
    ASSERT_TRUE(screen);
    h.server().on(kStudents, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("全部班级"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(header(0), "未完成0/0");
    EXPECT_EQ(header(1), "已完成0/0");
    EXPECT_TRUE(names(0).empty());
    EXPECT_EQ(screen->taskTableView()->rectForRowAtIndexPath({0, 0}).height(), 35.0);
}

// A load that fails takes its HUD away, says so and leaves the lists shown.
class ReviewBadLoadTest : public ReviewTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(ReviewBadLoadTest, AFailedLoadSaysSoAndKeepsTheLists) {
    auto screen = openReview();
    ASSERT_TRUE(screen);
    installBadReply(h.server(), kStudents, GetParam());
    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("一年级1班"));
    ASSERT_TRUE(settled());
    if (GetParam().kind == BadReply::Kind::BadObject) {
        // A JSON object: its "users" are read as they are, nothing there.
        EXPECT_NE(h.screen().hudText(), "正在加载");
        return;
    }
    EXPECT_EQ(h.screen().hudText(), "加载失败");
    EXPECT_THAT(titles(0), ElementsAre("赵一", "孙三"));
    EXPECT_EQ(header(0), "未完成2/3");
    h.screen().advance(2.1);
    EXPECT_EQ(h.screen().hudText(), "");
}

INSTANTIATE_TEST_SUITE_P(Bad, ReviewBadLoadTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

TEST_F(ReviewTest, TheReminderQuotesTheHomeworkByCharacters) {
    struct Case {
        const char* content;
        const char* quoted;
    };
    const Case cases[] = {
        {"十二个字的作业内容正好二", "十二个字的作业内容正好二"},
        {"abcdefghijkl", "abcdefghijkl"},
        {"abcdefghijklm", "abcdefghijk..."},
        {kContent, "朗读课文《海港》第一段..."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PomavDetailsExamineViewController::quote(c.content), c.quoted) << c.content;

    auto screen = openReview();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(openReminder());
    EXPECT_EQ(reminderText(), "老师布置的“朗读课文《海港》第一段...”作业已经好几天啦，要记得及时完成。");
    EXPECT_TRUE(screen->inputBar()->textField()->isFirstResponder());
}

TEST_F(ReviewTest, AReminderGoesToEveryoneUnfinishedAndReturnsToTheDetail) {
    answerDetail(detailReply(task("22")));
    auto detail = open(AppHarness::User::Teacher, "22");
    ASSERT_TRUE(detail);
    // The real review in place of the stand-in.
    registerHomeworkScreens(*KWScreenRegistry::shareInstance());
    ASSERT_TRUE(h.screen().tap(detail->reviewButton()));
    ASSERT_TRUE(settled());
    auto screen = review();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->taskStId(), "77");
    EXPECT_EQ(screen->tagID(), "22");
    EXPECT_EQ(screen->classID(), kAllCodes);
    EXPECT_THAT(screen->classGrad(), ElementsAre("2014001", "2014002"));
    EXPECT_EQ(screen->taskContent(), "背诵课文第三段");
    EXPECT_EQ(h.server().lastRequest(kStudents)->field("TaskID"), "77");

    ASSERT_TRUE(openReminder());
    EXPECT_EQ(screen->idStringFinish(), "11,13,");
    ASSERT_TRUE(h.screen().type("", "明天交"));
    ASSERT_TRUE(sendReminder());
    const auto sent = h.server().lastRequest(kSend);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form,
              (FakeServer::Fields{{"UserID", kTeacher},
                                  {"Another", "11,13,"},
                                  {"Content", "老师布置的“背诵课文第三段”作业已经好几天啦，要记得及时完成。明天交"},
                                  {"TagID", "22"},
                                  {"RelationID", "77"},
                                  {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "发送成功");
    EXPECT_EQ(top(), detail) << "back on the homework detail";
}

TEST_F(ReviewTest, AReminderWithoutUnfinishedStudentsGoesToNoOne) {
    setClass(kAllCodes, users({{"12", "钱二", "1"}}));
    auto screen = openReview();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(openReminder());
    ASSERT_TRUE(sendReminder());
    EXPECT_EQ(h.server().lastRequest(kSend)->field("Another"), "");
}

TEST_F(ReviewTest, AnEmptyReminderIsNotSent) {
    auto screen = openReview();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(openReminder());
    ASSERT_TRUE(h.screen().clear(screen->inputBar()->textField()));
    ASSERT_TRUE(h.screen().tap(screen->inputBar()->sendBtn()));
    EXPECT_EQ(h.screen().alertText(), "提示 / 没有写内容");
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().requestCount(kSend), 0u);
    EXPECT_TRUE(screen->allView()) << "the reminder stays open";
    EXPECT_EQ(top(), screen);
}

// A reminder that did not go out says so, takes its HUD away and keeps the typed text for the next try.
class ReviewBadSendTest : public ReviewTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(ReviewBadSendTest, AFailedReminderKeepsItsText) {
    if (GetParam().name == "WrongTypes")
        GTEST_SKIP() << "a \"state\" of \"1\": sent";
    auto screen = openReview();
    ASSERT_TRUE(screen);
    installBadReply(h.server(), kSend, GetParam());
    ASSERT_TRUE(openReminder());
    ASSERT_TRUE(h.screen().clear(screen->inputBar()->textField()) &&
                h.screen().type(screen->inputBar()->textField(), "请今天交作业"));
    ASSERT_TRUE(sendReminder());
    EXPECT_EQ(h.screen().hudText(), "发布失败");
    EXPECT_EQ(top(), screen) << "the review stays";
    EXPECT_FALSE(screen->allView());
    ASSERT_TRUE(h.screen().advance(2.1)); // the HUD goes
    ASSERT_TRUE(openReminder()) << h.screen().lastError();
    EXPECT_EQ(reminderText(), "请今天交作业");

    // Sent at last: the next opening is the reminder text again.
    h.server().on(kSend, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(sendReminder());
    EXPECT_EQ(h.server().lastRequest(kSend)->field("Content"), "请今天交作业");
    EXPECT_EQ(screen->draft(), "");
}

INSTANTIATE_TEST_SUITE_P(Bad, ReviewBadSendTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

TEST_F(ReviewTest, AReminderStateOtherThanOneIsAFailure) {
    auto screen = openReview();
    ASSERT_TRUE(screen);
    h.server().on(kSend, FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(openReminder());
    ASSERT_TRUE(sendReminder());
    EXPECT_EQ(h.screen().hudText(), "发布失败");
    EXPECT_EQ(top(), screen);
}

} // namespace
