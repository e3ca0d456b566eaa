// Both homework tabs and the teacher's delete against every kind of bad reply: nothing crashes, a reply
// that cannot be read is an empty page (or a refused delete), a failed request says so and changes nothing.
#include "homework/KWHomeWorkTaskCell.h"
#include "homework/KWHomeWorkViewController.h"
#include "platform/ui/Button.h"
#include "tests/homework/HomeworkTab.h"
#include "tests/support/BadReplies.h"
#include "tests/support/ListRows.h"

namespace {

using platform::Json;

class HomeworkBadReply : public HomeworkTab, public ::testing::WithParamInterface<BadReply> {};

const Json kHomework = Json::array({HomeworkTab::task("31", "2026-03-05 10:20:00", "朗读第三课")});

class HomeworkFirstPageBadReply : public ::testing::TestWithParam<BadReply> {};

TEST_P(HomeworkFirstPageBadReply, AFirstPageThatCannotBeReadIsAnEmptyList) {
    const BadReply& bad = GetParam();
    for (auto user : {AppHarness::User::Teacher, AppHarness::User::Student}) {
        const bool teacher = user == AppHarness::User::Teacher;
        SCOPED_TRACE(teacher ? "teacher" : "student");
        AppHarness h;
        h.server().on(HomeworkTab::kTasks, bad.reply);
        auto screen = openHomeworkTab(h, user, teacher ? AppHarness::teacherReply() : AppHarness::studentReply());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->dataArray().empty());
        EXPECT_EQ(screen->taskTableView()->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(screen->banner()->isHidden());
        EXPECT_EQ(screen->text(), "");
        if (bad.kind == BadReply::Kind::Transport) {
            EXPECT_EQ(h.screen().hudText(), teacher ? "链接失败" : "加载失败");
            EXPECT_TRUE(screen->noTaskImage()->isHidden()) << "a failure leaves the picture as it was";
        } else {
            EXPECT_EQ(h.screen().hudText(), "");
            EXPECT_FALSE(screen->noTaskImage()->isHidden());
            auto& settings = platform::Context::current().settings();
            EXPECT_EQ(settings.string(KWStuTimeStringKey), "0");
            EXPECT_EQ(settings.string(KWStuTaskIdStringKey), "0");
        }
    }
}

TEST_P(HomeworkBadReply, ALaterPageThatCannotBeReadKeepsTheList) {
    const BadReply& bad = GetParam();
    answerPage("2026-03-05 10:20:00", bad.reply);
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kHomework)));
    ASSERT_TRUE(pull(platform::ScrollEdge::Bottom) && settled());
    EXPECT_EQ(ids(tab()->dataArray()), std::vector<std::string>{"31"});
    EXPECT_EQ(storedCursor(), Cursor("2026-03-05 10:20:00", "31"));
    EXPECT_TRUE(tab()->noTaskImage()->isHidden());
    EXPECT_FALSE(tab()->refreshFooter()->isRefreshing());
}

TEST_P(HomeworkBadReply, ADeleteThatCannotBeReadKeepsTheRow) {
    const BadReply& bad = GetParam();
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kHomework)));
    answerDelete(bad.reply);
    auto cell = scrollToCell<KWHomeWorkTaskCell>(*tab()->taskTableView(), {0, 0});
    ASSERT_TRUE(cell && cell->deleteButton());
    ASSERT_TRUE(h.screen().tap(cell->deleteButton()) && h.screen().tapAlertButton("确定") && settled());
    // A reply whose "state" is "1" says the homework was deleted, whatever else it holds.
    const auto body = platform::json::parseObject(bad.reply.body);
    if (body && platform::json::isSuccess(*body)) {
        EXPECT_EQ(h.screen().hudText(), "删除成功");
        EXPECT_TRUE(tab()->dataArray().empty());
        return;
    }
    EXPECT_EQ(h.screen().hudText(), bad.kind == BadReply::Kind::Transport ? "链接失败" : "删除失败");
    EXPECT_EQ(ids(tab()->dataArray()), std::vector<std::string>{"31"});
    EXPECT_EQ(tab()->taskTableView()->numberOfRowsInSection(0), 1);
}

// The list's requests wait 15 seconds: the time-out case would take that long in real time.
INSTANTIATE_TEST_SUITE_P(Corpus, HomeworkFirstPageBadReply, ::testing::ValuesIn(badReplies(false)), badReplyName);
INSTANTIATE_TEST_SUITE_P(Corpus, HomeworkBadReply, ::testing::ValuesIn(badReplies(false)), badReplyName);

} // namespace
