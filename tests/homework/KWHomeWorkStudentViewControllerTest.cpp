// The student's homework tab against the fake main API: its request, its rows, the 2-second follow-ups of
// the pulls, and a row that opens the detail.
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkStudentTaskCell.h"
#include "platform/core/Config.h"
#include "platform/ui/NavigationController.h"
#include "tests/homework/HomeworkTab.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using platform::ScrollEdge;
using ::testing::ElementsAre;

class StudentTab : public HomeworkTab {
protected:
    std::shared_ptr<KWHomeWorkStudentTaskCell> row(int index) const {
        return std::dynamic_pointer_cast<KWHomeWorkStudentTaskCell>(scrollToCell(*tab()->taskTableView(), {0, index}));
    }
    std::vector<std::string> rowLabels(int index) const {
        std::vector<std::string> texts;
        for (const auto& label : labels(*row(index)))
            texts.push_back(label->text());
        return texts;
    }
};

const Json kHomework = Json::array(
    {HomeworkTab::task("31", "2026-03-05 10:20:00", "朗读第三课", {{"completion", "1"}, {"partakenum", "3"}}),
     HomeworkTab::task("30", "2026-03-04 09:00:00", "抄写生字", {{"userid", "1001"}, {"realname", "李老师"}})});

TEST_F(StudentTab, AsksForTheStudentsClassesAndShowsTeacherDoneMarkAndParticipants) {
    ASSERT_TRUE(openTab(AppHarness::User::Student, page(kHomework)));
    EXPECT_EQ(tab()->className(), "KWHomeWorkStudentViewController");
    auto request = h.server().lastRequest(kTasks);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->form, (FakeServer::Fields{{"UserID", AppHarness::kStudentAccount},
                                                 {"UserType", "1"},
                                                 {"GradeClass", "2014001"},
                                                 {"Time", "0"},
                                                 {"Q_ID", "0"},
                                                 {"Sign", "1"}}));
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字"));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-04 09:00:00", "30"));

    EXPECT_THAT(rowLabels(0), ::testing::IsSupersetOf({"王老师", "今天", "已完成", "3人参与"}));
    EXPECT_THAT(rowLabels(1), ::testing::IsSupersetOf({"李老师", "还没有人参与"}));
    EXPECT_THAT(rowLabels(1), ::testing::Not(::testing::Contains("已完成")));
    EXPECT_EQ(h.screen().findAllByPicture("已完成.png").size(), 1u);
}

TEST(KWHomeWorkStudentTaskCell, TheAvatarAddressIsTheHexOfEveryUtf8Byte) {
    TestApp app;
    app.context().config().set("avatarBase", "http://img.example/");
    struct Case {
        const char* userid;
        const char* address;
    };
    // "+0,1,40x40" is 2b 30 2c 31 2c 34 30 78 34 30.
    for (const Case& c : {Case{"1001", "http://img.example/313030312b302c312c3430783430.jpg"},
                          Case{"", "http://img.example/2b302c312c3430783430.jpg"},
                          Case{"王", "http://img.example/e78e8b2b302c312c3430783430.jpg"},
                          Case{"\n", "http://img.example/0a2b302c312c3430783430.jpg"}}) {
        SCOPED_TRACE(c.userid);
        EXPECT_EQ(KWHomeWorkStudentTaskCell::avatarAddress(c.userid), c.address);
    }
}

// The student's pulls end with their 2-second follow-ups, which also show a list that came back empty.
TEST_F(StudentTab, APullDownToAnEmptyListShowsAtTheFollowUp) {
    ASSERT_TRUE(openTab(AppHarness::User::Student, page(kHomework)));
    answerPage("0", page(Json::array()));
    ASSERT_TRUE(pull(ScrollEdge::Top) && settled());
    EXPECT_EQ(storedCursor(), Cursor("0", "0"));
    EXPECT_FALSE(tab()->noTaskImage()->isHidden());
    EXPECT_TRUE(tab()->refreshHeader()->isRefreshing());
    EXPECT_TRUE(h.screen().isShowing("正在帮你刷新中")) << "the header stays in view while it refreshes";
    EXPECT_TRUE(shownTexts().empty()) << "the rows of the old list never stay";

    h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds - 0.1);
    EXPECT_TRUE(tab()->refreshHeader()->isRefreshing());
    h.screen().advance(0.1);
    EXPECT_FALSE(tab()->refreshHeader()->isRefreshing());
    EXPECT_FALSE(h.screen().isShowing("正在帮你刷新中"));
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(StudentTab, AFailedPageSaysSoAndKeepsTheList) {
    ASSERT_TRUE(openTab(AppHarness::User::Student, page(kHomework)));
    answerPage("2026-03-04 09:00:00", FakeServer::fault(FakeServer::Fault::DropConnection));
    ASSERT_TRUE(pull(ScrollEdge::Bottom) && settled());
    EXPECT_EQ(h.screen().hudText(), "加载失败");
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字"));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-04 09:00:00", "30"));
    EXPECT_TRUE(tab()->refreshFooter()->isRefreshing());
    EXPECT_TRUE(h.screen().isShowing("正在帮你加载中")) << "the footer stays in view while it refreshes";
    h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds);
    EXPECT_FALSE(tab()->refreshFooter()->isRefreshing());
    EXPECT_FALSE(h.screen().isShowing("正在帮你加载中"));
}

TEST_F(StudentTab, ARowOpensTheDetailOfItsHomework) {
    ASSERT_TRUE(openTab(AppHarness::User::Student, page(kHomework)));
    standInFor("DetailViewController");
    ASSERT_TRUE(h.screen().tap("抄写生字"));
    h.screen().runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->properties(), Json({{"buttonTag", "21"}, {"taskid", "30"}}));
    EXPECT_TRUE(opened[0]->hidesBottomBarWhenPushed());
    EXPECT_EQ(tab()->navigationController()->topViewController(), opened[0]);
}

// Without the detail registered the row opens nothing and the list stays.
TEST_F(StudentTab, ARowWhoseDetailCannotBeMadeOpensNothing) {
    ASSERT_TRUE(openTab(AppHarness::User::Student, page(kHomework)));
    KWScreenRegistry::shareInstance()->registerClass("DetailViewController", KWScreenRegistry::Factory());
    ASSERT_TRUE(h.screen().tap("抄写生字"));
    h.screen().runUntilIdle();
    EXPECT_EQ(tab()->navigationController()->topViewController(), tab());
}

} // namespace
