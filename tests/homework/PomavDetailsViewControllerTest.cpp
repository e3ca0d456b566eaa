// The homework detail of the teacher's home page: the homework ("GetTaskDetailNew") over its participants and
// answers ("GetTaskDetail"), likes, comments, deleting answers and the homework, the review and the previews,
// against the fake main API.
#include "homework/PomavDetailsViewController.h"
#include "homework/AttachmentView.h"
#include "homework/HomeworkScreens.h"
#include "homework/PomavAnswerCell.h"
#include "homework/PomavDetailsExamineViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/BadReplies.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using ::testing::ElementsAre;

constexpr const char* kParticipants = "/v2/GetTaskDetail";

// Builds one answer with default fields; each key in `extra` overwrites the default of the same
// name or is added. For example, answerRecord("f2", {{"filesize", "900"}}) keeps id "f2" and the
// other defaults but carries filesize "900".
Json answerRecord(const std::string& id, Json extra = Json::object()) {
    Json a = {{"id", id},      {"filesize", "1536"}, {"timename", "03-06 09:10"},
              {"comment", ""}, {"support", "0"},     {"supportlist", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        a[it.key()] = it.value();
    return a;
}

// The username is "学生" followed by the userid, which is why the first test expects the text "学生s1"
// on screen.
Json participantRecord(const std::string& userid, Json answers) {
    return {{"userid", userid}, {"username", "学生" + userid}, {"head", ""}, {"answers", std::move(answers)}};
}

// The homework block of a participants reply. By default its userid is the logged-in teacher's
// account, so the viewer is the publisher. Its comma-separated gradeclass is what the review
// screen receives, both as a string and split into an array.
Json homeInfo(Json extra = Json::object()) {
    Json t = {{"taskid", "77"},
              {"userid", AppHarness::kTeacherAccount},
              {"realname", "王"},
              {"timename", "03-05 08:07"},
              {"gradeclass", "2014001,2014002"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

// A state "1" reply that carries both the homework block and the users. Each user becomes one
// table section.
Json participantsReply(Json users, Json info = homeInfo()) {
    return {{"state", "1"}, {"taskinfo", std::move(info)}, {"users", std::move(users)}};
}

// Two participants: s1 with three answers, s2 with one carrying a comment.
Json twoParticipants() {
    // Only f3 is liked, so only its row shows likers. The sizes 1536, 900 and 3145728 appear as
    // "1.50KB", "900B" and "3.00MB"; for example, 3145728 is 3 × 1024 × 1024.
    return Json::array(
        {participantRecord(
             "s1",
             Json::array({answerRecord("f1"), answerRecord("f2", {{"filesize", "900"}}),
                          answerRecord("f3", {{"filesize", "3145728"}, {"support", "1"}, {"supportlist", "王,李"}})})),
         participantRecord("s2", Json::array({answerRecord("f4", {{"comment", "很好"}})}))});
}

// Serves participant loads from a reply the tests can swap between loads. The homework detail
// comes from DetailScreen's answerDetail.
class PomavDetailsTest : public DetailScreen {
protected:
    PomavDetailsTest() {
        // The handler is registered before any screen opens, so the first load already gets
        // participants_. It reads under the same mutex that answerParticipants writes under, so a
        // swapped reply is always read whole.
        h.server().on(kParticipants, [this](const FakeServer::Request&) {
            std::lock_guard lock(participantsMutex_);
            return participants_;
        });
        // The two class names reach the class label joined with "、", and the two attachments fill
        // the strip.
        answerDetail(detailReply(task("21", {{"gradeclassname", "一年级1班,一年级2班"}}), attachments()));
    }

    // Only a1 has a bigurl. Tapping it passes that URL to the preview as mp3Path.
    static Json attachments() {
        return Json::array(
            {{{"id", "a1"}, {"filetype", "21"}, {"smallurl", ""}, {"bigurl", "http://127.0.0.1:9/b1.png"}},
             {{"id", "a2"}, {"filetype", "22"}, {"smallurl", ""}, {"bigurl", ""}}});
    }
    void answerParticipants(const Json& reply) { answerParticipants(FakeServer::json(reply)); }
    // This overload takes a raw reply, so tests can also install faults such as an HTTP 500.
    void answerParticipants(FakeServer::Reply reply) {
        std::lock_guard lock(participantsMutex_);
        participants_ = std::move(reply);
    }

    // Logs in as the teacher and opens the screen by name, as the home page opens it.
    std::shared_ptr<PomavDetailsViewController> openHome(const std::string& buttonTag = "21") {
        // Returns nullptr on a failed login or open, so each test stops at its ASSERT_TRUE instead
        // of dereferencing it.
        if (!h.loginAs(AppHarness::User::Teacher))
            return nullptr;
        for (const char* name : {"PomavDetailPreviewViewController", "PomavDetailsExamineViewController"})
            standIn(name);
        if (!h.screen().open("PomavDetailsViewController",
                             {{"buttonTag", buttonTag}, {"taskTypeId", "77"}, {"GraClass", {"一年级1班"}}}))
            return nullptr;
        // Waits for both the participants and the detail loads before the screen is inspected.
        settled();
        return home();
    }
    std::shared_ptr<PomavDetailsViewController> home() const {
        // Searches the whole navigation stack rather than the top, so the screen is still found
        // under a pushed preview; it returns nullptr once the screen has been popped.
        for (const auto& screen : navigation()->viewControllers())
            if (auto found = std::dynamic_pointer_cast<PomavDetailsViewController>(screen))
                return found;
        return nullptr;
    }
    std::shared_ptr<PomavAnswerCell> row(int section, int row) const {
        // Scrolls the table to the index path first, so the cell returned is the one shown for it.
        return scrollToCell<PomavAnswerCell>(*home()->table(), {section, row});
    }
    // Finds the row showing the answer whose size bar reads `size`... by its record: the section and row of
    // the answer `id` in the last participants reply.
    std::shared_ptr<PomavAnswerCell> rowOf(const std::string& id) const {
        // Section s and row r follow the order of users and answers in the screen's current array.
        // An id found nowhere yields nullptr.
        const Json& users = home()->jsonArray();
        for (std::size_t s = 0; s < users.size(); ++s)
            for (std::size_t r = 0; r < users[s]["answers"].size(); ++r)
                if (users[s]["answers"][r]["id"] == id)
                    return row(int(s), int(r));
        return nullptr;
    }
    bool tapDown(const std::shared_ptr<platform::Button>& button) {
        // A tap touches down first: the like acts then.
        return h.screen().tap(button) && settled();
    }

    std::mutex participantsMutex_;
    // Until a test swaps it, every load returns the two-participant reply with the teacher as
    // publisher.
    FakeServer::Reply participants_ = FakeServer::json(participantsReply(twoParticipants()));
};

TEST_F(PomavDetailsTest, ShowsTheHomeworkAndOneSectionPerParticipant) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    // The participants request sends "UserID" but the detail request sends "userID"; each form is
    // checked exactly, key case included.
    EXPECT_EQ(h.server().lastRequest(kParticipants)->form,
              (FakeServer::Fields{{"UserID", kTeacher}, {"TaskID", "77"}, {"Sign", "1"}}));
    EXPECT_EQ(h.server().lastRequest(kDetail)->form,
              (FakeServer::Fields{{"userID", kTeacher}, {"TaskID", "77"}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "") << "the loading HUD is gone";

    EXPECT_EQ(screen->publisherLabel()->text(), "王老师");
    EXPECT_EQ(screen->timeLabel()->text(), "03-05 08:07");
    // The count is the number of users in the reply, 2 here.
    EXPECT_EQ(screen->participantsLabel()->text(), "   2人参与");
    EXPECT_EQ(screen->classLabel()->text(), "发布至：一年级1班、一年级2班");
    EXPECT_EQ(screen->contentLabel()->text(), "背诵课文第三段");
    EXPECT_EQ(screen->typeIcon()->image()->name(), "imageicon.png");
    EXPECT_EQ(screen->ts(), "77");
    ASSERT_EQ(screen->attachments().size(), 2u);
    // With the two attachments the strip's content is 110 wide.
    EXPECT_EQ(screen->strip()->contentSize().width, 110);

    auto& table = *screen->table();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 1);
    EXPECT_EQ(row(0, 0)->sizeButton()->currentTitle(), "1.50KB");
    EXPECT_EQ(row(0, 1)->sizeButton()->currentTitle(), "900B");
    EXPECT_EQ(row(0, 2)->sizeButton()->currentTitle(), "3.00MB");
    EXPECT_EQ(row(0, 0)->timeLabel()->text(), "03-06 09:10");
    // Heights: plain 95, with likers 120, with a comment 80 + 30 + 15.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 95);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 2}).height(), 120);
    // The comment row is 80 + 30 + 15 = 125, as the heights comment above says.
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), 125);
    EXPECT_FALSE(row(0, 2)->likers()->isHidden());
    EXPECT_EQ(row(0, 2)->likers()->text(), "王,李");
    EXPECT_TRUE(row(0, 0)->likers()->isHidden());
    EXPECT_EQ(row(1, 0)->comment()->text(), "王老师老师:很好");
    EXPECT_EQ(row(0, 2)->likeButton()->currentImage()->name(), "support2.png");
    EXPECT_EQ(row(0, 0)->likeButton()->currentImage()->name(), "support1.png");
    // The viewer published the homework: comment buttons.
    EXPECT_FALSE(row(0, 0)->commentButton()->isHidden());
    EXPECT_TRUE(h.screen().isShowing("学生s1"));
    EXPECT_TRUE(screen->deleteButton()->isEnabled());
    EXPECT_TRUE(screen->reviewButton()->isEnabled());
}

// With no attachments the strip hides and the time label, the table and the panel height all move
// up by 63.
TEST_F(PomavDetailsTest, AHomeworkWithoutAttachmentsMovesUpByTheStrip) {
    auto with = openHome();
    ASSERT_TRUE(with);
    const double timeWith = with->timeLabel()->frame().y();
    const double tableWith = with->table()->frame().y();
    const double panelWith = with->panel()->frame().height();
    EXPECT_FALSE(with->strip()->isHidden());

    // The detail is replaced before going back, so the second open loads a homework without
    // attachments.
    answerDetail(detailReply(task("21")));
    ASSERT_TRUE(h.screen().tapBack());
    ASSERT_TRUE(h.screen().open("PomavDetailsViewController", {{"buttonTag", "21"}, {"taskTypeId", "77"}}));
    settled();
    auto without = topAs<PomavDetailsViewController>();
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->strip()->isHidden());
    EXPECT_DOUBLE_EQ(without->timeLabel()->frame().y(), timeWith - 63);
    EXPECT_DOUBLE_EQ(without->table()->frame().y(), tableWith - 63);
    EXPECT_DOUBLE_EQ(without->panel()->frame().height(), panelWith - 63);
}

// OPT follows the "support" the row shows when tapped: f3 shows "1" and sends OPT "2".
TEST_F(PomavDetailsTest, LikingSendsTheAnswersIdAndReloads) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    const auto loads = h.server().requestCount(kParticipants);
    ASSERT_TRUE(tapDown(row(0, 2)->likeButton()));
    auto like = h.server().lastRequest(kSupport);
    ASSERT_TRUE(like);
    EXPECT_EQ(like->form, (FakeServer::Fields{
                              {"UserID", kTeacher}, {"Type", "2"}, {"RelationID", "f3"}, {"OPT", "2"}, {"Sign", "1"}}));
    // A like sends one request and then reloads the participants once.
    EXPECT_EQ(h.server().requestCount(kParticipants), loads + 1);

    // The like button follows the reloaded "support".
    Json users = twoParticipants();
    // The new reply only reaches the screen through the reload triggered by the next like. f1
    // still shows "0" when tapped, so it sends OPT "1", and afterwards it shows the reloaded "1"
    // as support2.png.
    users[0]["answers"][0]["support"] = "1";
    answerParticipants(participantsReply(users));
    ASSERT_TRUE(tapDown(row(0, 0)->likeButton()));
    EXPECT_EQ(h.server().lastRequest(kSupport)->field("OPT"), "1");
    EXPECT_EQ(row(0, 0)->likeButton()->currentImage()->name(), "support2.png");
}

TEST_F(PomavDetailsTest, TheHomeworkRecordOutlivesRepliesWithoutIt) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    // A reload whose reply carries the participants but no homework.
    answerParticipants(Json{{"state", "1"}, {"users", twoParticipants()}});
    ASSERT_TRUE(tapDown(row(0, 0)->likeButton()));
    EXPECT_EQ(screen->ts(), "77");
    EXPECT_FALSE(row(0, 0)->commentButton()->isHidden()) << "still the publisher's comment buttons";
    ASSERT_TRUE(h.screen().tap(screen->reviewButton()));
    auto review = topAs<StandIn>();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->className(), "PomavDetailsExamineViewController");
    // taskStId is the homework id and classID the raw gradeclass; classGrad is that string split
    // at commas; GraClass is the array passed when the screen was opened.
    EXPECT_EQ(review->properties["taskStId"], "77");
    EXPECT_EQ(review->properties["classID"], "2014001,2014002");
    EXPECT_EQ(review->properties["classGrad"], Json::array({"2014001", "2014002"}));
    EXPECT_EQ(review->properties["tagID"], "21");
    EXPECT_EQ(review->properties["taskContent"], "背诵课文第三段");
    EXPECT_EQ(review->properties["GraClass"], Json::array({"一年级1班"}));
}

TEST_F(PomavDetailsTest, DeleteAndReviewWaitForTheHomeworkId) {
    // The participants load fails and the detail has no taskid, so no reply names the homework.
    answerParticipants(FakeServer::fault(FakeServer::Fault::Http500NotJson));
    Json t = task("21");
    t.erase("taskid");
    answerDetail(detailReply(t));
    auto screen = openHome();
    ASSERT_TRUE(screen);
    EXPECT_EQ(h.screen().hudText(), "") << "the waiting HUD went; nothing is said";
    EXPECT_EQ(screen->ts(), "");
    EXPECT_FALSE(screen->deleteButton()->isEnabled());
    EXPECT_FALSE(screen->reviewButton()->isEnabled());
    // Called directly, past the disabled buttons: with no id neither shows an alert nor pushes a
    // screen.
    screen->deleteTask();
    screen->openReview();
    EXPECT_EQ(h.screen().alertText(), "");
    EXPECT_EQ(top(), screen);

    // Once a reply names the homework both act.
    answerParticipants(participantsReply(twoParticipants()));
    // The homework id now arrives through the participants reply's taskinfo alone, which enables
    // the delete button.
    screen->requestParticipants();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(screen->deleteButton()->isEnabled());
    ASSERT_TRUE(h.screen().tap(screen->deleteButton())) << h.screen().lastError();
    EXPECT_EQ(h.screen().alertText(), "提示 / 确定删除");
}

TEST_F(PomavDetailsTest, ANonPublisherSeesNoCommentButtons) {
    // A publisher id other than the viewer's hides the comment buttons, while each row keeps its
    // delete button and like.
    answerParticipants(participantsReply(twoParticipants(), homeInfo({{"userid", "t9"}})));
    auto screen = openHome();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(row(0, 0)->commentButton()->isHidden());
    EXPECT_FALSE(row(0, 0)->deleteButton()->isHidden());
    ASSERT_TRUE(tapDown(row(0, 0)->likeButton()));
    EXPECT_EQ(h.server().lastRequest(kSupport)->field("RelationID"), "f1");
}

TEST_F(PomavDetailsTest, ACommentGoesToTheAnswerItWasStartedOn) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    // Row (1, 0) is scrolled to the top so its comment button can be tapped.
    screen->table()->scrollToRowAtIndexPath({1, 0}, platform::TableViewScrollPosition::Top, false);
    ASSERT_TRUE(h.screen().tap(row(1, 0)->commentButton())) << h.screen().lastError();
    auto bar = screen->inputBarT();
    ASSERT_TRUE(bar);
    // The bar opens holding the answer's present comment, and the screen remembers the answer id
    // "f4" as the comment's target.
    EXPECT_EQ(bar->textField()->text(), "很好") << "the answer's comment as it stands";
    EXPECT_EQ(screen->taskIdStingComment(), "f4");
    ASSERT_TRUE(h.screen().clear(bar->textField()) && h.screen().type(bar->textField(), "构图很好"));
    ASSERT_TRUE(h.screen().tap(bar->sendBtn()));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kComment)->form,
              (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "f4"}, {"Content", "构图很好"}, {"Sign", "1"}}));
    // After sending, allView is empty.
    EXPECT_FALSE(screen->allView());
}

// A like, a comment or an answer deletion that did not get through says nothing; its HUD goes, and a reply
// that is a JSON object, whatever its "state", loads the participants again.
class PomavDetailsBadActionTest : public PomavDetailsTest, public ::testing::WithParamInterface<BadReply> {
protected:
    // Of the bad replies, only the one named "WrongTypes" is read as a success.
    static bool accepted() { return GetParam().name == "WrongTypes"; }
    // Bad replies of the BadObject kind are JSON objects, and any such object triggers a reload
    // whatever its state.
    static bool anObject() { return GetParam().kind == BadReply::Kind::BadObject; }
};

TEST_P(PomavDetailsBadActionTest, AFailedLikeSaysNothing) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    installBadReply(h.server(), kSupport, GetParam());
    const auto loads = h.server().requestCount(kParticipants);
    ASSERT_TRUE(tapDown(row(0, 0)->likeButton()));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.screen().hudText(), "");
    // The reload count rises by one only for an object reply.
    EXPECT_EQ(h.server().requestCount(kParticipants), loads + (anObject() ? 1 : 0));
}

TEST_P(PomavDetailsBadActionTest, AFailedAnswerDeletionSaysNothingAndKeepsTheAnswer) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    installBadReply(h.server(), kDeleteAnswer, GetParam());
    // Row (0, 1) is f2, the answer the deletion must name.
    ASSERT_TRUE(h.screen().tap(row(0, 1)->deleteButton()));
    EXPECT_EQ(h.screen().alertText(), "提示 / 是否确定删除");
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    EXPECT_EQ(h.screen().hudText(), "正在删除");
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kDeleteAnswer)->form,
              (FakeServer::Fields{{"UserID", kTeacher}, {"TaskFileID", "f2"}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), accepted() ? "删除成功" : "");
    // Even an accepted deletion leaves three rows, because the participants reply still lists f2.
    EXPECT_EQ(home()->table()->numberOfRowsInSection(0), 3);
    // After 2.5 seconds any HUD, success message or waiting HUD, has gone.
    h.screen().advance(2.5);
    EXPECT_EQ(h.screen().hudText(), "") << "no waiting HUD is left behind";
}

TEST_P(PomavDetailsBadActionTest, AFailedHomeworkDeletionSaysNothingAndStays) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    installBadReply(h.server(), kDeleteTask, GetParam());
    ASSERT_TRUE(h.screen().tap(screen->deleteButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    // An accepted deletion leaves the screen, which ADeletedHomeworkLeavesTwoSecondsLater covers,
    // so nothing more is checked.
    if (accepted())
        return;
    EXPECT_EQ(h.screen().hudText(), "") << "no waiting HUD is left behind, and nothing is said";
    h.screen().advance(2.5);
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(screen->deleteButton()->isEnabled());
}

TEST_P(PomavDetailsBadActionTest, AFailedLoadOnlyTakesTheWaitingHudAway) {
    installBadReply(h.server(), kParticipants, GetParam());
    auto screen = openHome();
    ASSERT_TRUE(screen);
    // An object reply is read as it stands and may fill the table, so only non-object replies are
    // checked for an empty table.
    if (GetParam().kind == BadReply::Kind::BadObject)
        return; // an object: read as it stands
    EXPECT_EQ(h.screen().hudText(), "") << "no waiting HUD is left behind, and nothing is said";
    EXPECT_EQ(screen->table()->numberOfSections(), 0);
}

// Each bad reply from badReplies(false) runs every test of the suite, named by badReplyName.
INSTANTIATE_TEST_SUITE_P(Bad, PomavDetailsBadActionTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

TEST_F(PomavDetailsTest, DeletingAnAnswerActsOnTheAnswerTappedEvenAfterAReload) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    // The deletion target is fixed at this tap, before the alert is answered.
    ASSERT_TRUE(h.screen().tap(row(0, 1)->deleteButton()));
    // Before the alert is answered the participants come again, in another order.
    Json users = twoParticipants();
    // After the swap, f1 is at row 1 and f2 at row 0 of the first section.
    std::swap(users[0]["answers"][0], users[0]["answers"][1]);
    answerParticipants(participantsReply(users));
    screen->requestParticipants();
    ASSERT_TRUE(settled());
    ASSERT_EQ(row(0, 1)->sizeButton()->currentTitle(), "1.50KB") << "f1 shows where f2 was";
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    // The request still names f2 although row (0, 1) now shows f1.
    EXPECT_EQ(h.server().lastRequest(kDeleteAnswer)->field("TaskFileID"), "f2");
    EXPECT_EQ(h.screen().hudText(), "删除成功");
}

TEST_F(PomavDetailsTest, ADeletedHomeworkLeavesTwoSecondsLater) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap(screen->deleteButton()));
    EXPECT_EQ(h.screen().alertText(), "提示 / 确定删除");
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kDeleteTask)->form,
              (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "77"}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "删除成功");
    // The button is disabled as soon as the deletion succeeds.
    EXPECT_FALSE(screen->deleteButton()->isEnabled());
    // At 1.9 seconds the screen is still on top; by 2.1 it has been popped and is no longer in the
    // stack.
    h.screen().advance(1.9);
    EXPECT_EQ(top(), screen);
    h.screen().advance(0.2);
    EXPECT_NE(top(), screen);
    EXPECT_FALSE(home());
}

TEST_F(PomavDetailsTest, TheDelayedPopLeavesOtherScreensAlone) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap(screen->deleteButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    // Gone back before the pop (the HUD has gone after a second): the screen under it stays.
    const auto stack = navigation()->viewControllers().size();
    ASSERT_TRUE(h.screen().advance(1.1));
    EXPECT_EQ(h.screen().hudText(), "");
    ASSERT_TRUE(h.screen().tapBack()) << h.screen().lastError();
    h.screen().runUntilIdle();
    auto under = top();
    h.screen().advance(2.5);
    EXPECT_EQ(top(), under);
    // Only the user's own back removed a screen. When the delayed pop ran later, it did not pop
    // the screen that was then on top.
    EXPECT_EQ(navigation()->viewControllers().size(), stack - 1);
}

TEST_F(PomavDetailsTest, TheDelayedPopTakesTheScreenAwayFromUnderAnother) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    // The number of screens under the homework screen.
    const auto below = navigation()->viewControllers().size() - 1;
    ASSERT_TRUE(h.screen().tap(screen->deleteButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    // Another screen comes over it before the pop: the deleted homework's screen goes, not that one alone.
    ASSERT_TRUE(h.screen().advance(1.1));
    standIn("KWSoundLocalViewController");
    ASSERT_TRUE(h.screen().open("KWSoundLocalViewController"));
    h.screen().runUntilIdle();
    // 1.1 + 1.0 = 2.1 seconds, past the two-second pop. Ending at `below` means both the homework
    // screen and the screen pushed over it are gone.
    h.screen().advance(1.0);
    EXPECT_FALSE(home());
    EXPECT_EQ(navigation()->viewControllers().size(), below);
}

TEST_F(PomavDetailsTest, AttachmentsAndAnswersOpenInThePreview) {
    auto screen = openHome();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap(screen->attachments()[0]->imv()));
    auto preview = topAs<StandIn>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->className(), "PomavDetailPreviewViewController");
    EXPECT_EQ(
        preview->properties,
        (Json{{"taskType", "21"}, {"taskId", "a1"}, {"userUid", kTeacher}, {"mp3Path", "http://127.0.0.1:9/b1.png"}}));
    EXPECT_TRUE(preview->hidesBottomBarWhenPushed());
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().runUntilIdle();

    screen->table()->scrollToRowAtIndexPath({1, 0}, platform::TableViewScrollPosition::Top, false);
    ASSERT_TRUE(h.screen().tap(row(1, 0)->sizeButton())) << h.screen().lastError();
    preview = topAs<StandIn>();
    ASSERT_TRUE(preview);
    // For an answer, taskId is the answer id and userUid the participant who gave it. No mp3Path
    // is passed.
    EXPECT_EQ(preview->properties, (Json{{"taskType", "21"}, {"taskId", "f4"}, {"userUid", "s2"}}));
}

} // namespace
