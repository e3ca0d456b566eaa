#include "homework/AttachmentView.h"
#include "homework/DetailClassDropDown.h"
#include "homework/KWAutoTimeLabel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/ScrollView.h"
#include "services/KWNotificationNames.h"
#include "services/KWSettingsKeys.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/ListRows.h"
#include "ui/HUDHelper.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using ::testing::ElementsAre;

class DetailViewControllerTest : public DetailScreen {};

Json pictureAttachments() {
    return Json::array({{{"id", "a1"},
                         {"filetype", "21"},
                         {"smallurl", "http://127.0.0.1:9/s1.png"},
                         {"bigurl", "http://127.0.0.1:9/b1.png"}},
                        {{"id", "a2"}, {"filetype", "22"}, {"smallurl", ""}, {"bigurl", "http://127.0.0.1:9/b2.mp3"}},
                        {{"id", "a3"},
                         {"filetype", "21"},
                         {"smallurl", "http://127.0.0.1:9/s3.jpg"},
                         {"bigurl", "http://127.0.0.1:9/b3.png"}},
                        {{"id", "a4"},
                         {"filetype", "21"},
                         {"smallurl", "http://127.0.0.1:9/s4.png"},
                         {"bigurl", "http://127.0.0.1:9/b4.png"}}});
}

TEST_F(DetailViewControllerTest, APictureHomeworkShowsItsTextAttachmentsAndAnswersToTheTeacher) {
    answerDetail(detailReply(task("21"), pictureAttachments()));
    answerAnswers(Json::array(
        {answer("f1", "s1", "一年级1班"), answer("f2", "s1", "一年级1班"), answer("f3", "s2", "一年级2班")}));
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);

    const auto request = *h.server().lastRequest(kDetail);
    EXPECT_EQ(request.form, (FakeServer::Fields{{"userID", kTeacher}, {"TaskID", "77"}, {"Sign", "1"}}));
    const auto answers = *h.server().lastRequest(kAnswers);
    EXPECT_EQ(answers.form,
              (FakeServer::Fields{{"userID", kTeacher}, {"TaskID", "77"}, {"Sign", "1"}, {"TaskUserID", kTeacher}}));

    EXPECT_TRUE(h.screen().isShowing("背诵课文第三段"));
    EXPECT_TRUE(h.screen().isShowing("03-05 08:07   王"));
    EXPECT_EQ(screen->typeIcon()->image()->name(), "SY_home_picture.png");
    EXPECT_TRUE(h.screen().isShowing("2人参与"));
    EXPECT_EQ(screen->listArr(), (std::vector<std::string>{"全部班级", "一年级1班", "一年级2班"}));
    // The teacher's controls.
    EXPECT_TRUE(h.screen().isOnScreen(*screen->deleteButton()));
    EXPECT_TRUE(h.screen().isOnScreen(*screen->reviewButton()));
    EXPECT_FALSE(h.screen().isOnScreen(*screen->answerButton()));
    // Four thumbnails, the audio one with its icon.
    ASSERT_FALSE(screen->strip()->isHidden());
    EXPECT_EQ(screen->strip()->contentSize().width, 220);
    EXPECT_EQ(h.screen().findAllByPicture("Icon_audio.png").size(), 1u);

    // One run per student: the second card of s1 hides avatar and name.
    const auto cards = shownCards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_FALSE(cards[0]->nameLab()->isHidden());
    EXPECT_TRUE(cards[1]->nameLab()->isHidden());
    EXPECT_FALSE(cards[2]->nameLab()->isHidden());
    EXPECT_EQ(cards[0]->frame().y(), 20);
    EXPECT_EQ(cards[1]->frame().y(), cards[0]->frame().maxY());
    EXPECT_EQ(cards[2]->frame().y(), cards[1]->frame().maxY() + 20);
    EXPECT_EQ(cards[0]->size()->text(), "1.50KB");
}

TEST_F(DetailViewControllerTest, APictureAttachmentOpensTheViewerAtItsPlaceAmongThePictures) {
    answerDetail(detailReply(task("21"), pictureAttachments()));
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);

    // The third thumbnail is the second picture: the audio one between is not counted.
    std::vector<std::shared_ptr<AttachmentView>> thumbnails;
    for (const auto& view : screen->strip()->subviews())
        if (auto thumbnail = std::dynamic_pointer_cast<AttachmentView>(view))
            thumbnails.push_back(thumbnail);
    ASSERT_EQ(thumbnails.size(), 4u);
    ASSERT_TRUE(h.screen().tap(thumbnails[2]->imv())) << h.screen().lastError();
    auto viewer = screen->photoViewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->className(), "NRTrendsBigPhotosView");
    EXPECT_TRUE(h.screen().isOnScreen(*viewer));
    auto pages = viewer->descendantsOfType<platform::ScrollView>();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front()->currentPage(), 1);

    // Opening another closes the first viewer; a non-picture attachment opens the preview.
    ASSERT_TRUE(h.screen().tap(thumbnails[3]->imv()));
    EXPECT_FALSE(viewer->superview());
    screen->photoViewer()->removeFromSuperview();
    ASSERT_TRUE(h.screen().tap(thumbnails[1]->imv()));
    auto preview = topAs<StandIn>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->className(), "PomavDetailPreviewViewController");
    EXPECT_EQ(
        preview->properties,
        (Json{{"save", false}, {"taskType", "22"}, {"mp3Path", "http://127.0.0.1:9/b2.mp3"}, {"userUid", kTeacher}}));
}

TEST_F(DetailViewControllerTest, AVideoAnswerOpensThePreviewWithTheHomeworkKind) {
    answerDetail(detailReply(task("23")));
    answerAnswers(Json::array({answer("f1", "s2", "一年级1班", {{"bigurl", "http://127.0.0.1:9/v.mp4"}})}));
    auto screen = open(AppHarness::User::Student, "23");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->typeIcon()->image()->name(), "SY_home_vedio.png");
    ASSERT_EQ(shownCards().size(), 1u);
    EXPECT_EQ(shownCards()[0]->typeView()->image()->name(), "ic_video_small.png");
    ASSERT_TRUE(h.screen().tap(shownCards()[0]->typeView()));
    auto preview = topAs<StandIn>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->properties["taskType"], "23");
    EXPECT_EQ(preview->properties["mp3Path"], "http://127.0.0.1:9/v.mp4");
    EXPECT_EQ(preview->properties["save"], false);
}

TEST_F(DetailViewControllerTest, AudioAnswersPlayInTheirCardOneAtATime) {
    answerDetail(detailReply(task("22")));
    // What the server hands back is no sound: the card still animates and counts (no player).
    h.server().on("/answers/a.mp3", FakeServer::text("not audio", "audio/mpeg"));
    h.server().on("/answers/b.mp3", FakeServer::text("not audio either", "audio/mpeg"));
    answerAnswers(Json::array({answer("f1", "s2", "一年级1班", {{"bigurl", h.server().base() + "/answers/a.mp3"}}),
                               answer("f2", "s3", "一年级1班", {{"bigurl", h.server().base() + "/answers/b.mp3"}})}));
    auto screen = open(AppHarness::User::Teacher, "22");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->audioTool());
    auto first = card("f1");
    auto second = card("f2");
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(h.screen().tap(first->typeView()));
    ASSERT_TRUE(settled());
    h.screen().advance(0.2); // the download's player is made a moment later
    EXPECT_TRUE(first->typeView()->isAnimating());
    EXPECT_EQ(first->timeLabel()->text(), "00:00/00:00");

    // A second card stops the first at once.
    ASSERT_TRUE(h.screen().tap(second->typeView()));
    EXPECT_FALSE(first->typeView()->isAnimating());
    EXPECT_EQ(first->timeLabel()->text(), "");
    ASSERT_TRUE(settled());
    h.screen().advance(0.2);
    EXPECT_TRUE(second->typeView()->isAnimating());

    // Tapping the playing card pauses it.
    ASSERT_TRUE(h.screen().tap(second->typeView()));
    EXPECT_FALSE(second->typeView()->isAnimating());
}

TEST_F(DetailViewControllerTest, TheClassFilterShowsOneClassAndCountsItsStudents) {
    answerDetail(detailReply(task("21")));
    answerAnswers(Json::array({answer("f1", "s1", "一年级1班"), answer("f2", "s2", "一年级2班"),
                               answer("f3", "s3", "一年级1班"), answer("f4", "s3", "一年级1班")}));
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(h.screen().isShowing("3人参与"));

    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    ASSERT_TRUE(h.screen().isOnScreen(*screen->dropDown()));
    ASSERT_TRUE(h.screen().tap("一年级1班")) << h.screen().lastError();
    EXPECT_FALSE(h.screen().isOnScreen(*screen->dropDown()));
    EXPECT_EQ(screen->titleButton()->currentTitle(), "一年级1班");
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f1", "f3", "f4"));
    EXPECT_TRUE(h.screen().isShowing("2人参与"));
    // A teacher's review bar shows only under all classes.
    EXPECT_FALSE(h.screen().isOnScreen(*screen->actionBar()));

    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    ASSERT_TRUE(h.screen().tap("全部班级"));
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f1", "f2", "f3", "f4"));
    EXPECT_TRUE(h.screen().isOnScreen(*screen->actionBar()));
}

TEST_F(DetailViewControllerTest, AStudentsOwnAnswersComeFirstWithTheAddMoreRowInsteadOfTheAnswerBar) {
    answerDetail(detailReply(task("21")));
    answerAnswers(Json::array(
        {answer("f1", "s9", "一年级1班"), answer("f2", kStudent, "一年级1班"), answer("f3", kStudent, "一年级1班")}));
    auto screen = open(AppHarness::User::Student, "21");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->studentClass(), "一年级1班");
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f2", "f3", "f1"));
    EXPECT_TRUE(screen->hasSend());
    ASSERT_TRUE(screen->addTaskView());
    EXPECT_TRUE(h.screen().isShowing("  再加一条"));
    EXPECT_EQ(screen->addTaskView()->frame().y(), card("f3")->frame().maxY());
    EXPECT_FALSE(h.screen().isOnScreen(*screen->actionBar()));
    EXPECT_FALSE(h.screen().isOnScreen(*screen->deleteButton()));
    // The student may delete only the own cards and comments on none.
    EXPECT_FALSE(card("f2")->del()->isHidden());
    EXPECT_TRUE(card("f1")->del()->isHidden());
    EXPECT_TRUE(card("f1")->commentButton()->isHidden());
}

TEST_F(DetailViewControllerTest, ConverterAddedAndAPullDownReloadTheAnswers) {
    answerDetail(detailReply(task("21")));
    answerAnswers(Json::array({answer("f1", "s1", "一年级1班")}));
    auto screen = open(AppHarness::User::Student, "21");
    ASSERT_TRUE(screen);
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f1"));
    EXPECT_TRUE(h.screen().isOnScreen(*screen->answerButton()));

    answerAnswers(Json::array({answer("f1", "s1", "一年级1班"), answer("f9", kStudent, "一年级1班")}));
    platform::Context::current().notifications().post(KWConverterAddedNotification);
    ASSERT_TRUE(settled());
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f9", "f1"));
    EXPECT_FALSE(h.screen().isOnScreen(*screen->actionBar()));
    // The cards of the earlier reply have left the screen.
    EXPECT_EQ(screen->view()->descendantsOfType<AnswerView>().size(), 2u);

    answerAnswers(Json::array());
    ASSERT_TRUE(screen->page()->simulatePull(platform::ScrollEdge::Top));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shownAnswerIds().empty());
    EXPECT_TRUE(screen->view()->descendantsOfType<AnswerView>().empty());
    EXPECT_TRUE(h.screen().isShowing("0人参与"));
    EXPECT_EQ(h.server().requestCount(kAnswers), 3u);
}

TEST_F(DetailViewControllerTest, TheTeacherDeletesTheHomeworkAndTheListsHearOfIt) {
    answerDetail(detailReply(task("21")));
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);
    int heard = 0;
    auto owner = std::make_shared<int>();
    platform::Context::current().notifications().addObserver(owner, "pomav",
                                                             [&](const platform::Notification&) { ++heard; });

    ASSERT_TRUE(h.screen().tap(screen->deleteButton()));
    ASSERT_EQ(h.screen().alertText(), "提示 / 是否确定删除");
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    EXPECT_EQ(h.server().requestCount(kDeleteTask), 0u);

    ASSERT_TRUE(h.screen().tap(screen->deleteButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    const auto request = *h.server().lastRequest(kDeleteTask);
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "77"}, {"Sign", "1"}}));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(detail());
}

// A homework whose record says it was deleted (state -5, as a number or a text) shows the error HUD and
// nothing of the homework; its answers are not asked for and the answer button does nothing.
TEST_F(DetailViewControllerTest, ADeletedHomeworkSaysSoAndShowsNothing) {
    struct Case {
        const char* what;
        Json state;
        bool deleted;
    };
    const Case cases[] = {
        {"-5 as a number", -5, true},
        {"\"-5\" as a text", "-5", true},
        {"another negative state", -4, false},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerDetail(detailReply(task("21", {{"state", c.state}})));
        const auto asked = h.server().requestCount(kAnswers);
        std::shared_ptr<DetailViewController> screen;
        if (first) {
            screen = open(AppHarness::User::Student, "21");
        } else {
            ASSERT_TRUE(h.screen().open("DetailViewController", {{"taskid", "77"}, {"buttonTag", "21"}}));
            settled();
            screen = detail();
        }
        first = false;
        ASSERT_TRUE(screen);
        const std::string key = h.app().context().settings().string(KWTaskIdKey);
        if (!c.deleted) {
            EXPECT_FALSE(screen->page()->isHidden());
            EXPECT_EQ(h.server().requestCount(kAnswers), asked + 1);
            EXPECT_NE(h.screen().hudText(), "该作业已被删除 ");
        } else {
            EXPECT_EQ(h.screen().hudText(), "该作业已被删除 ") << "with its one closing blank";
            EXPECT_TRUE(screen->page()->isHidden());
            EXPECT_FALSE(h.screen().isShowing("背诵课文第三段"));
            EXPECT_EQ(h.server().requestCount(kAnswers), asked);
            // The error HUD covers the screen until it goes; the button is tapped after.
            h.screen().advance(HUDHelper::kIconHUDSeconds + 0.5);
            ASSERT_EQ(h.screen().hudText(), "");
            ASSERT_TRUE(h.screen().tap(screen->answerButton())) << h.screen().lastError();
            EXPECT_TRUE(platform::ActionSheet::visibleSheets().empty()) << "no answer to a deleted homework";
            EXPECT_EQ(h.app().context().settings().string(KWTaskIdKey), key) << "no answer key written";
        }
        ASSERT_TRUE(h.screen().tapBack());
        h.screen().advance(3);
        EXPECT_FALSE(detail());
    }
}

// The back-to-top bar shows while the page is scrolled down; a tap on its text brings the page to its top.
TEST_F(DetailViewControllerTest, TheBackToTopBarShowsOnlyAwayFromTheTopAndTakesThePageThere) {
    answerDetail(detailReply(task("21")));
    Json answers = Json::array();
    for (int i = 0; i < 12; ++i)
        answers.push_back(answer("f" + std::to_string(i), "s" + std::to_string(i), "一年级1班"));
    answerAnswers(answers);
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);
    auto bar = screen->backToTop();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), (platform::Rect{60, 0, 200, 38}));
    EXPECT_EQ(bar->backgroundColor(), platform::Color::rgba(0, 0, 0, 0.2));
    EXPECT_EQ(bar->superview(), screen->view());
    EXPECT_FALSE(h.screen().isOnScreen(*bar));
    ASSERT_GT(screen->page()->contentSize().height, screen->page()->bounds().height() + 200);

    ASSERT_TRUE(screen->page()->simulateScroll({0, 200}));
    EXPECT_GT(screen->page()->contentOffset().y, 0);
    EXPECT_TRUE(h.screen().isOnScreen(*bar));
    EXPECT_TRUE(h.screen().isShowing("返回顶部"));
    auto label = h.screen().find("返回顶部");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), (platform::Rect{60, 9, 100, 20}));

    ASSERT_TRUE(h.screen().tap("返回顶部"));
    h.screen().runUntilIdle();
    EXPECT_EQ(screen->page()->contentOffset().y, 0);
    EXPECT_FALSE(h.screen().isOnScreen(*bar));
}

TEST_F(DetailViewControllerTest, AnotherTeachersHomeworkHasNoDeleteButton) {
    answerDetail(detailReply(task("21", {{"userid", "t2002"}})));
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(h.screen().isOnScreen(*screen->deleteButton()));
    EXPECT_TRUE(h.screen().isOnScreen(*screen->reviewButton()));
}

TEST_F(DetailViewControllerTest, ShortAndMissingTextsAndNoClassesNeverCrash) {
    // A homework with almost nothing in it, answers missing fields, a student without classes.
    answerDetail(
        Json{{"state", "1"}, {"taskinfo", {{"time", "2015"}, {"gradeclassname", ""}}}, {"attachments", "none"}});
    answerAnswers(Json::array({Json{{"taskfileid", "f1"}}, Json{{"userid", kStudent}, {"time", "x"}}, 5, "text"}));
    ASSERT_TRUE(h.loginAs(AppHarness::User::Student));
    auto& settings = platform::Context::current().settings();
    Json session = settings.value(KWUserDicKey);
    session["myclass"] = Json::array();
    settings.set(KWUserDicKey, session);
    for (const char* name : {"PomavDetailPreviewViewController", "ImageSeeViewController"})
        standIn(name);
    ASSERT_TRUE(h.screen().open("DetailViewController", {{"taskid", 77}, {"buttonTag", "xx"}}));
    ASSERT_TRUE(settled());
    auto screen = detail();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->studentClass(), "");
    EXPECT_EQ(screen->timeLine()->text(), "   ");
    EXPECT_EQ(screen->listArr(), (std::vector<std::string>{"全部班级", ""}));
    EXPECT_TRUE(screen->strip()->isHidden());
    ASSERT_EQ(screen->cards().size(), 2u);
    EXPECT_EQ(screen->cards()[0]->time()->text(), "");
    EXPECT_EQ(screen->cards()[0]->size()->text(), "0B");
    // The empty class row, an unknown kind's answer button, an answer without address.
    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    // The empty row is no filter: every answer shows.
    ASSERT_TRUE(h.screen().tap(scrollToCell(*screen->dropDown()->table(), {0, 1})));
    EXPECT_EQ(shownAnswerIds().size(), 2u);
    ASSERT_TRUE(h.screen().tap(screen->titleButton()));
    ASSERT_TRUE(h.screen().tap("全部班级"));
    ASSERT_TRUE(h.screen().tap(screen->cards()[0]->typeView()));
    ASSERT_TRUE(topAs<StandIn>());
    EXPECT_EQ(topAs<StandIn>()->properties["mp3Path"], "");
    ASSERT_TRUE(h.screen().tapBack());
    // The student's own answer (the one without class) brings the add-more row; an unknown kind offers nothing.
    ASSERT_TRUE(screen->addTaskView());
    ASSERT_TRUE(h.screen().tap(screen->addTaskView()->subviews().back()));
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().empty());
    EXPECT_EQ(platform::Context::current().settings().string(KWTaskIdKey), std::string("||") + kStudent);
}

} // namespace
