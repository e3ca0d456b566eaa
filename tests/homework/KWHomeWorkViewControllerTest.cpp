// The teacher's homework tab against the fake main API: paging with the stored cursor, pull-down while a
// page is on its way, deleting a homework by its id, the publisher-only delete button, the banner and the
// activity header, the rows, and the menu and row taps that open other screens by name.
#include "homework/KWHomeWorkViewController.h"
#include "homework/KWHomeWorkTaskCell.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "services/KWNotificationNames.h"
#include "tests/homework/HomeworkTab.h"
#include "tests/support/ListRows.h"
#include "ui/KWBaseWebViewController.h"
#include "ui/PdMenu.h"
#include "ui/PdMenuItem.h"
#include "ui/PdMenuView.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using platform::ScrollEdge;
using ::testing::ElementsAre;

class TeacherTab : public HomeworkTab {
protected:
    std::shared_ptr<KWHomeWorkViewController> teacher() const {
        return std::dynamic_pointer_cast<KWHomeWorkViewController>(tab());
    }
    std::shared_ptr<KWHomeWorkTaskCell> row(int index) const {
        return scrollToCell<KWHomeWorkTaskCell>(*tab()->taskTableView(), {0, index});
    }
    // Taps the row's delete button and confirms.
    bool deleteRow(int index) {
        auto cell = row(index);
        return cell && cell->deleteButton() && h.screen().tap(cell->deleteButton()) &&
               h.screen().tapAlertButton("确定");
    }
};

const Json kFirst = Json::array({HomeworkTab::task("31", "2026-03-05 10:20:00", "朗读第三课"),
                                 HomeworkTab::task("30", "2026-03-04 09:00:00", "抄写生字")});
const Json kSecond = Json::array({HomeworkTab::task("29", "2026-03-03 08:00:00", "背诵古诗")});

TEST_F(TeacherTab, PagesFollowTheStoredCursorAndAPullDownStartsAgain) {
    answerPage("2026-03-04 09:00:00", page(kSecond));
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));

    auto first = h.server().lastRequest(kTasks);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->form, (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount},
                                               {"UserType", "2"},
                                               {"GradeClass", "2014001,2014002"},
                                               {"Time", "0"},
                                               {"Q_ID", "0"},
                                               {"Sign", "1"}}));
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字"));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-04 09:00:00", "30"));
    EXPECT_TRUE(tab()->noTaskImage()->isHidden());
    // The newest homework's time is noted in the Documents folder.
    const auto newest =
        platform::PlistFile(platform::Context::current().sandbox().documents() / "eleWork.plist").read();
    EXPECT_EQ(newest, Json({{"time", "2026-03-05 10:20:00"}}));

    // The next page after the last homework, appended.
    ASSERT_TRUE(pull(ScrollEdge::Bottom) && settled());
    auto next = h.server().lastRequest(kTasks);
    EXPECT_EQ(next->field("Time"), "2026-03-04 09:00:00");
    EXPECT_EQ(next->field("Q_ID"), "30");
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字", "背诵古诗"));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-03 08:00:00", "29"));

    // An empty page keeps the rows and the cursor: the next pull-up asks for the same page.
    h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds);
    ASSERT_TRUE(pull(ScrollEdge::Bottom) && settled());
    EXPECT_EQ(h.server().lastRequest(kTasks)->field("Time"), "2026-03-03 08:00:00");
    EXPECT_EQ(ids(tab()->dataArray()), (std::vector<std::string>{"31", "30", "29"}));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-03 08:00:00", "29"));
    EXPECT_TRUE(tab()->noTaskImage()->isHidden());

    // A pull-down asks for the first page whatever is stored, and shows it alone.
    ASSERT_TRUE(pull(ScrollEdge::Top) && settled());
    auto again = h.server().lastRequest(kTasks);
    EXPECT_EQ(again->field("Time"), "0");
    EXPECT_EQ(again->field("Q_ID"), "0");
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字"));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-04 09:00:00", "30"));
}

// As a person pulls, the header and the footer say what letting go would do, then that they refresh; each
// goes out of view when its refresh ends.
TEST_F(TeacherTab, ThePullsSayWhatTheyDoAsThePersonPulls) {
    answerPage("2026-03-04 09:00:00", page(kSecond));
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    auto table = tab()->taskTableView();
    using platform::PullRefreshView;
    struct Stage {
        ScrollEdge edge;
        const char* pull;
        const char* release;
        const char* refreshing;
    };
    for (const Stage& s :
         {Stage{ScrollEdge::Top, "下拉可以刷新了", "松开马上刷新了", "正在帮你刷新中"},
          Stage{ScrollEdge::Bottom, "上拉可以加载更多数据了", "松开马上加载更多数据了", "正在帮你加载中"}}) {
        SCOPED_TRACE(s.pull);
        EXPECT_FALSE(h.screen().isShowing(s.pull)) << "out of view until pulled";
        ASSERT_TRUE(table->beginPull(s.edge));
        table->movePull(30);
        EXPECT_TRUE(h.screen().isShowing(s.pull));
        table->movePull(PullRefreshView::kTriggerDistance);
        EXPECT_TRUE(h.screen().isShowing(s.release));
        EXPECT_FALSE(h.screen().isShowing(s.pull));
        table->endPull();
        EXPECT_TRUE(h.screen().isShowing(s.refreshing));
        ASSERT_TRUE(settled());
        h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds);
        EXPECT_FALSE(h.screen().isShowing(s.refreshing));
        EXPECT_FALSE(h.screen().isShowing(s.pull));
    }
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字", "背诵古诗"));
}

// The newest homework's time is noted in Documents when it changes, not again for every row built.
TEST_F(TeacherTab, TheNewestTimeIsNotedOnlyWhenItChanges) {
    answerPage("2026-03-04 09:00:00", page(kSecond));
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    const platform::PlistFile note(platform::Context::current().sandbox().documents() / "eleWork.plist");
    ASSERT_EQ(note.read(), Json({{"time", "2026-03-05 10:20:00"}}));

    // A note put there since: rows built again for the same newest homework do not write it.
    ASSERT_TRUE(note.write({{"time", "left alone"}}));
    ASSERT_TRUE(pull(ScrollEdge::Bottom) && settled());
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字", "背诵古诗"));
    EXPECT_EQ(note.read(), Json({{"time", "left alone"}}));

    // A newer homework at the top is noted.
    h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds);
    answerPage("0", page(Json::array({HomeworkTab::task("32", "2026-03-06 07:00:00", "预习第四课")})));
    ASSERT_TRUE(pull(ScrollEdge::Top) && settled());
    EXPECT_THAT(shownTexts(), ElementsAre("预习第四课"));
    EXPECT_EQ(note.read(), Json({{"time", "2026-03-06 07:00:00"}}));
}

TEST_F(TeacherTab, AnEmptyListStoresTheFirstCursorAndShowsTheNoContentPicture) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(Json::array())));
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_EQ(storedCursor(), Cursor("0", "0"));
    EXPECT_FALSE(tab()->noTaskImage()->isHidden());
    EXPECT_TRUE(h.screen().isOnScreen(*tab()->noTaskImage()));
}

// A teacher whose login named no class asks with an empty "GradeClass"; codes are grade and three digits.
TEST(TeacherTabClasses, TheClassCodesComeFromTheLoginsClassList) {
    struct Case {
        Json myclass;
        const char* codes;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {Json::array(), "", {}},
        {Json(), "", {}},
        {Json::array({{{"grade", "2015"}, {"classid", "7"}, {"name", "七班"}},
                      {{"grade", "2015"}, {"classid", 42}, {"name", "四十二班"}},
                      {{"grade", "2015"}, {"classid", "105"}, {"name", "一零五班"}}}),
         "2015007,2015042,2015105",
         {"七班", "四十二班", "一零五班"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myclass.dump());
        AppHarness h;
        h.server().on(HomeworkTab::kTasks, FakeServer::json(HomeworkTab::page(Json::array())));
        Json reply = AppHarness::teacherReply();
        reply["myclass"] = c.myclass;
        auto screen =
            std::dynamic_pointer_cast<KWHomeWorkViewController>(openHomeworkTab(h, AppHarness::User::Teacher, reply));
        ASSERT_TRUE(screen);
        auto request = h.server().lastRequest(HomeworkTab::kTasks);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->field("GradeClass"), c.codes);
        EXPECT_EQ(screen->gradeClassArray(), c.names);
        EXPECT_EQ(screen->dic().size(), c.names.size());
        EXPECT_FALSE(screen->noTaskImage()->isHidden());
    }
}

// A page asked for before a pull-down never joins the list the pull-down brings.
TEST_F(TeacherTab, APageOfTheListBeforeAPullDownIsDropped) {
    answerPage("2026-03-04 09:00:00", page(kSecond));
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));

    hold("tasks:2026-03-04 09:00:00");
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    ASSERT_TRUE(arrived(kTasks, 2));
    // Meanwhile the server's first page has changed; the person pulls down.
    const Json fresh = Json::array({task("32", "2026-03-06 07:00:00", "预习第四课")});
    answerPage("0", page(fresh));
    ASSERT_TRUE(pull(ScrollEdge::Top));
    ASSERT_TRUE(arrived(kTasks, 3));
    ASSERT_TRUE(h.app().runUntil([&] { return tab()->dataArray().size() == 1; }));
    release("tasks:2026-03-04 09:00:00");
    ASSERT_TRUE(settled());

    EXPECT_THAT(shownTexts(), ElementsAre("预习第四课"));
    EXPECT_EQ(storedCursor(), Cursor("2026-03-06 07:00:00", "32"));
}

// A pull-up while a page is on its way asks for nothing: the stored cursor still names the page before.
TEST_F(TeacherTab, APullUpWhileAPageIsOnItsWayAsksForNothing) {
    answerPage("2026-03-04 09:00:00", page(kSecond));
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    hold("tasks:2026-03-04 09:00:00");
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    ASSERT_TRUE(arrived(kTasks, 2));
    h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds);
    EXPECT_FALSE(tab()->refreshFooter()->isRefreshing()) << "the follow-up ends the pull-up";
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    release("tasks:2026-03-04 09:00:00");
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().requestCount(kTasks), 2u);
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字", "背诵古诗"));
}

// The homework deleted is the one whose button was tapped, whatever the list holds when the reply comes.
TEST_F(TeacherTab, ADeleteTakesOutTheHomeworkOfItsIdEvenAfterARefresh) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    hold("delete");
    ASSERT_TRUE(deleteRow(1)); // "抄写生字", id 30
    ASSERT_TRUE(arrived(kDelete, 1));
    EXPECT_EQ(h.server().lastRequest(kDelete)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount}, {"ID", "30"}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "正在删除");

    // A homework published meanwhile reloads the list under the HUD (the person cannot pull while it is up);
    // the refresh puts "抄写生字" on another row.
    answerPage("0", page(Json::array({task("32", "2026-03-06 07:00:00", "预习第四课"), kFirst[0], kFirst[1]})));
    platform::Context::current().notifications().post(KWButtonFabuNotification);
    ASSERT_TRUE(h.app().runUntil([&] { return tab()->dataArray().size() == 3; }));
    release("delete");
    ASSERT_TRUE(settled());

    EXPECT_EQ(h.screen().hudText(), "删除成功");
    EXPECT_THAT(shownTexts(), ElementsAre("预习第四课", "朗读第三课"));
}

TEST_F(TeacherTab, DeletingTheLastHomeworkShowsTheNoContentPictureAndARefusalKeepsTheRow) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(Json::array({kFirst[0]}))));

    answerDelete(FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(deleteRow(0) && settled());
    EXPECT_EQ(h.screen().hudText(), "删除失败");
    EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课"));

    // "取消" sends nothing.
    h.screen().advance(KWHomeWorkViewController::kResultHUDSeconds);
    ASSERT_TRUE(h.screen().tap(row(0)->deleteButton())) << h.screen().lastError();
    EXPECT_EQ(h.screen().alertText().find("是否确定删除") != std::string::npos, true) << h.screen().alertText();
    ASSERT_TRUE(h.screen().tapAlertButton("取消") && settled());
    EXPECT_EQ(h.server().requestCount(kDelete), 1u);

    answerDelete(FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(deleteRow(0) && settled());
    EXPECT_EQ(h.screen().hudText(), "删除成功");
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_FALSE(tab()->noTaskImage()->isHidden());
    h.screen().advance(KWHomeWorkViewController::kResultHUDSeconds);
    EXPECT_EQ(h.screen().hudText(), "");
}

// Only the publisher sees the delete button: not on another teacher's homework, nor on one naming nobody.
TEST_F(TeacherTab, TheDeleteButtonShowsOnlyOnTheTeachersOwnHomework) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher,
                        page(Json::array({task("31", "2026-03-05 10:20:00", "自己的"),
                                          task("30", "2026-03-04 09:00:00", "别人的", {{"userid", "t9999"}}),
                                          task("29", "2026-03-03 08:00:00", "无人的", {{"userid", ""}}),
                                          task("", "2026-03-02 08:00:00", "没有编号的")}))));
    ASSERT_EQ(shownTexts().size(), 4u);
    EXPECT_TRUE(row(0)->deleteButton());
    EXPECT_EQ(row(0)->deleteButton()->currentTitle(), "删除");
    EXPECT_FALSE(row(1)->deleteButton());
    EXPECT_FALSE(row(2)->deleteButton());
    EXPECT_FALSE(row(3)->deleteButton());
}

TEST_F(TeacherTab, RowsShowTheKindTheFirstClassTheTimeAndTheParticipants) {
    ASSERT_TRUE(openTab(
        AppHarness::User::Teacher,
        page(Json::array({task("31", "2026-03-05 10:20:00", "朗读",
                               {{"type", "22"}, {"partakenum", "3"}, {"gradeclassname", "一年级1班,一年级2班"}}),
                          task("30", "2026-03-04 09:00:00", "抄写", {{"type", "9"}})}))));
    struct Case {
        int row;
        const char* picture;
        const char* tag;
        const char* time;
        const char* participants;
    };
    for (const Case& c : {Case{0, "voiceicon", "一年级1班   ", "03-05 10:20", "3人参与"},
                          Case{1, "noimage", "一年级1班   ", "03-04 09:00", "还没有人参与"}}) {
        SCOPED_TRACE(c.row);
        auto cell = row(c.row);
        ASSERT_TRUE(cell);
        std::vector<std::string> texts;
        for (const auto& label : labels(*cell))
            texts.push_back(label->text());
        EXPECT_THAT(texts,
                    ::testing::IsSupersetOf({std::string(c.tag), std::string(c.time), std::string(c.participants)}));
        EXPECT_FALSE(h.screen().findAllByPicture(c.picture).empty());
    }
}

TEST(KWHomeWorkTaskCell, ShortAndOddTextsShowWhatThereIs) {
    struct Case {
        const char* in;
        const char* tag;
        const char* time;
    };
    const Case cases[] = {
        {"", "   ", ""},
        {"一年级1班", "一年级1班   ", ""},               // five characters: whole
        {"二年,三年", "二年,三年   ", ""},               // five characters with a comma: whole
        {"一年级12班,二班", "一年级12班   ", "班,二班"}, // the first name
        {"2026-03", "2026-03   ", "03"},
        {"2026-03-05 10:2", "2026-03-05 10:2   ", "03-05 10:2"},
        {"2026-03-05 10:20:00", "2026-03-05 10:20:00   ", "03-05 10:20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(KWHomeWorkTaskCell::classTag(c.in), c.tag);
        EXPECT_EQ(KWHomeWorkTaskCell::shownTime(c.in), c.time);
    }
}

// Records with missing, empty or wrongly typed members show as rows and crash nothing.
TEST_F(TeacherTab, RecordsWithMissingOrOddMembersStillShow) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(Json::array({Json::object(),
                                                                     "not a record",
                                                                     7,
                                                                     {{"id", 12},
                                                                      {"content", nullptr},
                                                                      {"time", "1"},
                                                                      {"gradeclassname", Json::array()},
                                                                      {"partakenum", "many"},
                                                                      {"type", 21}}}))));
    EXPECT_EQ(tab()->dataArray().size(), 2u) << "only the objects";
    EXPECT_EQ(shownTexts().size(), 2u);
    EXPECT_EQ(storedCursor(), Cursor("1", "12"));
    ASSERT_TRUE(pull(ScrollEdge::Bottom) && settled());
    EXPECT_EQ(h.server().lastRequest(kTasks)->field("Q_ID"), "12");
}

TEST_F(TeacherTab, TheBannerAndTheActivityHeaderFollowEachReply) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst, {{"messsage", "系统将于今晚维护"},
                                                                 {"appactivitytext", "作业之星评选"},
                                                                 {"appactivityurl", "http://127.0.0.1:9/activity"}})));
    const double height = tab()->view()->bounds().height();
    EXPECT_FALSE(tab()->banner()->isHidden());
    EXPECT_EQ(tab()->lab()->text(), "系统将于今晚维护");
    EXPECT_EQ(tab()->taskTableView()->frame().y(), 28);
    EXPECT_EQ(tab()->taskTableView()->frame().height(), height - 28);
    EXPECT_TRUE(h.screen().isShowing("作业之星评选"));

    // The close button gives the list the whole view.
    ASSERT_TRUE(h.screen().tap("关闭.png"));
    EXPECT_TRUE(tab()->banner()->isHidden());
    EXPECT_EQ(tab()->taskTableView()->frame().y(), 0);

    // The header's button, over all of it but its right end, opens the activity page.
    auto header = tab()->taskTableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), KWHomeWorkListViewController::kHeaderHeight);
    std::shared_ptr<platform::Button> tip;
    for (const auto& sub : header->subviews())
        if (auto button = std::dynamic_pointer_cast<platform::Button>(sub))
            tip = button;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->frame().width(), header->frame().width() - 40);
    ASSERT_TRUE(h.screen().tap(tip)) << h.screen().lastError();
    h.screen().runUntilIdle();
    auto nav = tab()->navigationController();
    auto web = std::dynamic_pointer_cast<KWBaseWebViewController>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "作业明细");
    EXPECT_EQ(web->url(), "http://127.0.0.1:9/activity");
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().advance(1);

    // A reply without them takes both away.
    answerPage("0", page(kFirst));
    ASSERT_TRUE(pull(ScrollEdge::Top) && settled());
    EXPECT_TRUE(tab()->banner()->isHidden());
    EXPECT_EQ(tab()->taskTableView()->frame().y(), 0);
    EXPECT_FALSE(h.screen().isShowing("作业之星评选"));
}

TEST_F(TeacherTab, ARowOpensTheDetailOfItsHomeworkWithTheTeachersClasses) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    standInFor("DetailViewController");
    ASSERT_TRUE(scrollAndTapRow(*tab()->taskTableView(), {0, 1}));
    h.screen().runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->properties(), Json({{"buttonTag", "21"},
                                             {"taskid", "30"},
                                             {"GraClass", {"一年级1班", "一年级2班"}},
                                             {"dic", {{"2014001", "一年级1班"}, {"2014002", "一年级2班"}}}}));
    EXPECT_TRUE(opened[0]->hidesBottomBarWhenPushed());
    EXPECT_EQ(tab()->navigationController()->topViewController(), opened[0]);
    EXPECT_FALSE(tab()->taskTableView()->indexPathForSelectedRow());
}

TEST_F(TeacherTab, TheMenuOpensThePublishScreenForTheChosenKind) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    standInFor("PomavTaskReleaseViewController");
    struct Case {
        const char* title;
        const char* kind;
    };
    for (const Case& c : {Case{"录音作业", "22"}, Case{"图像作业", "21"}, Case{"录像作业", "23"}}) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(h.screen().tap("homework_button_new_normal")) << h.screen().lastError();
        h.screen().advance(0.2); // the menu grows
        ASSERT_TRUE(h.screen().tap(c.title)) << h.screen().lastError();
        h.screen().runUntilIdle();
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back()->properties(), Json({{"taskOrMessage", "作业"}, {"buttonTag", c.kind}}));
        ASSERT_TRUE(h.screen().tapBack() || (tab()->navigationController()->popViewControllerAnimated(false), true));
        h.screen().advance(1);
    }
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(KWHomeWorkViewController::kindOfTitle("别的"), "23");
}

TEST_F(TeacherTab, PublishingOrDeletingElsewhereReloadsTheList) {
    ASSERT_TRUE(openTab(AppHarness::User::Teacher, page(kFirst)));
    for (const char* name : {KWButtonFabuNotification, KWPomavNotification}) {
        SCOPED_TRACE(name);
        const std::size_t before = h.server().requestCount(kTasks);
        platform::Context::current().notifications().post(name);
        ASSERT_TRUE(settled());
        EXPECT_EQ(h.server().requestCount(kTasks), before + 1);
        EXPECT_EQ(h.server().lastRequest(kTasks)->field("Time"), "0");
        EXPECT_THAT(shownTexts(), ElementsAre("朗读第三课", "抄写生字"));
    }
}

} // namespace
