/*
 * Tests the homework detail screen against a scripted fake server. Each test scripts the detail
 * and answer replies, opens the screen as a teacher or a student, taps buttons on the answer cards
 * and waits with settled(). It then checks both the form the server received and the cards'
 * labels, visibility and frames. Several tests reload the answers or delay replies in between, to
 * show that each reply and each deletion acts on the answer it was sent for by id, not on a card
 * position. Refused and dropped replies must leave every card as it was.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/homework/DetailScreen.h"
#include "ui/KWInputBar.h"

#include <gmock/gmock.h>

#include <atomic>

namespace {

using platform::Json;
using ::testing::ElementsAre;

class DetailAnswerActionsTest : public DetailScreen {
protected:
    // Scripts a type "21" homework and three answers: f1 from s1, and f2 and f3 both from s2 in
    // two classes, with f3 already commented. open() may return null, so callers assert on the
    // result.
    std::shared_ptr<DetailViewController> openAsTeacher() {
        answerDetail(detailReply(task("21")));
        answerAnswers(Json::array({answer("f1", "s1", "一年级1班"), answer("f2", "s2", "一年级1班"),
                                   answer("f3", "s2", "一年级2班", {{"comment", "很好"}})}));
        return open(AppHarness::User::Teacher, "21");
    }
};

TEST_F(DetailAnswerActionsTest, LikeAndUnlikeSendTheirFieldsAndUpdateTheLikesLine) {
    ASSERT_TRUE(openAsTeacher());
    auto f1 = card("f1");
    // The height before the like is the base for measuring how much the likes line adds.
    const double before = f1->frame().height();
    EXPECT_TRUE(f1->extensionView()->isHidden());

    // The reply must be scripted before the tap, because the request goes out when the button is
    // tapped.
    h.server().on(kSupport, FakeServer::json({{"state", "1"}, {"supportlist", "王老师"}, {"supportnum", "1"}}));
    ASSERT_TRUE(h.screen().tap(f1->supportButton()));
    ASSERT_TRUE(settled());
    const auto like = *h.server().lastRequest(kSupport);
    EXPECT_EQ(like.form, (FakeServer::Fields{
                             {"UserID", kTeacher}, {"Type", "2"}, {"OPT", "1"}, {"Sign", "1"}, {"RelationID", "f1"}}));
    // The likes label shows the reply's "supportlist" followed by a fixed suffix.
    EXPECT_EQ(f1->supportlab()->text(), "王老师觉得很赞");
    EXPECT_FALSE(f1->extensionView()->isHidden());
    // After a like, the like button hides and the cancel button shows in its place.
    EXPECT_TRUE(f1->supportButton()->isHidden());
    EXPECT_FALSE(f1->cancelButton()->isHidden());
    // The likes line adds 35 plus 10 of spacing, so a card 100 high grows to 145.
    EXPECT_EQ(f1->frame().height(), before + 35 + 10) << "the box of the likes line";
    // The cards below move down with it.
    EXPECT_EQ(card("f2")->frame().y(), f1->frame().maxY() + 20);

    h.server().on(kSupport, FakeServer::json({{"state", "1"}, {"supportlist", ""}, {"supportnum", "0"}}));
    ASSERT_TRUE(h.screen().tap(f1->cancelButton()));
    ASSERT_TRUE(settled());
    const auto unlike = *h.server().lastRequest(kSupport);
    EXPECT_EQ(
        unlike.form,
        (FakeServer::Fields{{"UserID", kTeacher}, {"Type", "2"}, {"RelationID", "f1"}, {"OPT", "2"}, {"Sign", "1"}}));
    EXPECT_TRUE(f1->extensionView()->isHidden());
    EXPECT_EQ(f1->frame().height(), before);
    EXPECT_FALSE(f1->supportButton()->isHidden());
}

TEST_F(DetailAnswerActionsTest, ThePublishersCommentGoesToItsCardAndAnEmptyOneClearsIt) {
    ASSERT_TRUE(openAsTeacher());
    auto f3 = card("f3");
    // The comment label is a fixed prefix followed by the comment from the answers reply.
    EXPECT_EQ(f3->comment()->text(), "王老师点评：很好");

    ASSERT_TRUE(h.screen().tap(f3->commentButton()));
    // The input bar exists only after the comment button was tapped.
    auto bar = detail()->inputBarT();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(h.screen().type(bar->textField(), "再读一遍"));
    ASSERT_TRUE(h.screen().tap("发送"));
    ASSERT_TRUE(settled());
    const auto sent = *h.server().lastRequest(kComment);
    EXPECT_EQ(sent.form,
              (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "f3"}, {"Content", "再读一遍"}, {"Sign", "1"}}));
    EXPECT_EQ(f3->comment()->text(), "王老师点评：再读一遍");
    EXPECT_FALSE(detail()->allView());

    // A refused comment keeps the input open.
    h.server().on(kComment, FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(h.screen().tap(f3->commentButton()));
    ASSERT_TRUE(h.screen().tap("发送"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(detail()->allView());
    // A refused comment leaves the card's earlier comment in place.
    EXPECT_EQ(f3->comment()->text(), "王老师点评：再读一遍");

    h.server().on(kComment, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(h.screen().tap("发送"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kComment)->field("Content"), "");
    EXPECT_TRUE(f3->comment()->isHidden());
    EXPECT_TRUE(f3->extensionView()->isHidden());
}

TEST_F(DetailAnswerActionsTest, DeletingAnAnswerRemovesItsCardAndRecountsTheStudents) {
    auto screen = openAsTeacher();
    ASSERT_TRUE(screen);
    // total() counts distinct students: three answers from s1 and s2 give 2.
    EXPECT_EQ(screen->total(), 2);
    ASSERT_TRUE(h.screen().tap(card("f1")->del()));
    ASSERT_EQ(h.screen().alertText(), "提示 / 是否确定删除");
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    // Cancelling the confirmation sends no request at all.
    EXPECT_EQ(h.server().requestCount(kDeleteAnswer), 0u);

    ASSERT_TRUE(h.screen().tap(card("f1")->del()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    const auto request = *h.server().lastRequest(kDeleteAnswer);
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"TaskFileID", "f1"}, {"Sign", "1"}}));
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f2", "f3"));
    // Once f1 is gone, only s2 is left among the authors.
    EXPECT_EQ(screen->total(), 1);
    EXPECT_TRUE(h.screen().isShowing("1人参与"));
    // The first remaining card moves up to the list's top offset of 20.
    EXPECT_EQ(card("f2")->frame().y(), 20) << "the list closes up";
}

// A student deletes the last own answer: the add-more row goes and the answer bar comes back, under all
// classes and under the student's own class, not under another class.
TEST_F(DetailAnswerActionsTest, DeletingTheStudentsLastOwnAnswerBringsBackTheAnswerBar) {
    // f1 is the student's own answer, so the screen opens with the add-more row on screen and the
    // action bar off it.
    answerDetail(detailReply(task("21")));
    answerAnswers(Json::array({answer("f1", kStudent, "一年级1班"), answer("f2", "s9", "一年级1班")}));
    auto screen = open(AppHarness::User::Student, "21");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->studentClass(), "一年级1班");
    ASSERT_TRUE(screen->addTaskView());
    ASSERT_TRUE(h.screen().isOnScreen(*screen->addTaskView()));
    ASSERT_FALSE(h.screen().isOnScreen(*screen->actionBar()));

    ASSERT_TRUE(h.screen().tap(card("f1")->del()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().lastRequest(kDeleteAnswer)->form,
              (FakeServer::Fields{{"UserID", kStudent}, {"TaskFileID", "f1"}, {"Sign", "1"}}));
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f2"));
    // hasSend turns false once the student has no answer of their own left.
    EXPECT_FALSE(screen->hasSend());
    EXPECT_FALSE(h.screen().isOnScreen(*screen->addTaskView()));
    EXPECT_FALSE(h.screen().isShowing("  再加一条"));
    EXPECT_TRUE(h.screen().isOnScreen(*screen->answerButton()));

    screen->chooseClass("一年级1班");
    EXPECT_TRUE(h.screen().isOnScreen(*screen->answerButton())) << "the student's own class";
    screen->chooseClass("一年级2班");
    EXPECT_FALSE(h.screen().isOnScreen(*screen->actionBar())) << "another class";
    screen->chooseClass("全部班级");
    EXPECT_TRUE(h.screen().isOnScreen(*screen->answerButton()));
}

// Under a class filter the deleted card goes at once, but that class's count keeps the student whose last
// answer it was until the answers load again; the all-classes count is recounted at once.
TEST_F(DetailAnswerActionsTest, DeletingUnderAClassFilterRecountsOnlyTheAllClassesCount) {
    answerDetail(detailReply(task("21")));
    answerAnswers(Json::array(
        {answer("f1", "s1", "一年级1班"), answer("f2", "s2", "一年级1班"), answer("f3", "s2", "一年级2班")}));
    auto screen = open(AppHarness::User::Teacher, "21");
    ASSERT_TRUE(screen);
    // The answers come from two students, s1 and s2.
    EXPECT_TRUE(h.screen().isShowing("2人参与"));
    screen->chooseClass("一年级1班");
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f1", "f2"));
    // Class 1 also holds answers from both s1 and s2, so the filtered count stays 2.
    EXPECT_TRUE(h.screen().isShowing("2人参与"));

    ASSERT_TRUE(h.screen().tap(card("f1")->del()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f2"));
    EXPECT_TRUE(h.screen().isShowing("2人参与")) << "s1 is still counted in the class";
    // The all-classes total is recounted at once, while the class count is not recounted until the
    // next load.
    EXPECT_EQ(screen->total(), 1) << "f2 and f3 are one run of s2";
    screen->chooseClass("全部班级");
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f2", "f3"));
    EXPECT_TRUE(h.screen().isShowing("1人参与"));

    // Loaded again, the class counts only who has answers.
    answerAnswers(Json::array({answer("f2", "s2", "一年级1班"), answer("f3", "s2", "一年级2班")}));
    // The screen reloads its answers on this notification, and the class count is rebuilt from
    // that load.
    platform::Context::current().notifications().post("ConverterAdded");
    ASSERT_TRUE(settled());
    screen->chooseClass("一年级1班");
    EXPECT_TRUE(h.screen().isShowing("1人参与"));
}

// The answers are reloaded between the tap on a card's delete button and the confirmation, and come back in
// another order without the first answer: the request names the answer that was tapped, and its reply removes
// that answer's card, not the card now at the tapped place.
TEST_F(DetailAnswerActionsTest, DeleteActsOnTheAnswerTappedWhateverTheListBecameMeanwhile) {
    auto screen = openAsTeacher();
    ASSERT_TRUE(screen);
    // The confirmation alert stays open while the answers reload underneath it.
    ASSERT_TRUE(h.screen().tap(card("f2")->del()));

    answerAnswers(Json::array(
        {answer("f3", "s2", "一年级2班"), answer("f2", "s2", "一年级1班"), answer("f5", "s5", "一年级1班")}));
    platform::Context::current().notifications().post("ConverterAdded");
    ASSERT_TRUE(settled());
    ASSERT_THAT(shownAnswerIds(), ElementsAre("f3", "f2", "f5"));

    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    // The request names the tapped answer, and the removal takes out f2's card wherever it now
    // stands.
    EXPECT_EQ(h.server().lastRequest(kDeleteAnswer)->field("TaskFileID"), "f2");
    EXPECT_THAT(shownAnswerIds(), ElementsAre("f3", "f5"));
}

// Two likes are on their way at once: each reply updates the card of its own request.
TEST_F(DetailAnswerActionsTest, EachLikeReplyUpdatesTheCardItWasSentFor) {
    ASSERT_TRUE(openAsTeacher());
    // Atomic because the handler may run on the fake server's own thread.
    std::atomic<int> seen = 0;
    h.server().on(kSupport, [&](const FakeServer::Request& request) {
        ++seen;
        const std::string id = request.field("RelationID");
        // The first request is answered last.
        if (id == "f1")
            return FakeServer::delayed(0.3,
                                       FakeServer::json({{"state", "1"}, {"supportlist", "甲"}, {"supportnum", "1"}}));
        return FakeServer::json({{"state", "1"}, {"supportlist", "乙,丙"}, {"supportnum", "2"}});
    });
    ASSERT_TRUE(h.screen().tap(card("f1")->supportButton()));
    ASSERT_TRUE(h.screen().tap(card("f2")->supportButton()));
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(card("f1")->supportlab()->text(), "甲觉得很赞");
    EXPECT_EQ(card("f2")->supportlab()->text(), "乙,丙觉得很赞");
    // Neither reply touches the third card.
    EXPECT_TRUE(card("f3")->supportlab()->isHidden());
}

// A like whose reply comes after the answers were reloaded updates the new card of that answer.
TEST_F(DetailAnswerActionsTest, ALikeReplyAfterAReloadUpdatesTheNewCardOfItsAnswer) {
    ASSERT_TRUE(openAsTeacher());
    // Every like reply is delayed, so the reload below finishes first.
    h.server().on(kSupport, FakeServer::delayed(
                                0.3, FakeServer::json({{"state", "1"}, {"supportlist", "甲"}, {"supportnum", "1"}})));
    ASSERT_TRUE(h.screen().tap(card("f2")->supportButton()));
    answerAnswers(Json::array({answer("f2", "s2", "一年级1班"), answer("f1", "s1", "一年级1班")}));
    // The reload rebuilds the cards with f2 first, before the like reply arrives.
    detail()->requestAnswers();
    ASSERT_TRUE(settled());
    // The late reply finds f2's new card by its answer id.
    EXPECT_EQ(card("f2")->supportlab()->text(), "甲觉得很赞");
    EXPECT_TRUE(card("f1")->supportlab()->isHidden());
}

TEST_F(DetailAnswerActionsTest, RefusedOrFailedActionsChangeNothing) {
    ASSERT_TRUE(openAsTeacher());
    // The first reply refuses while still carrying a likes list, which must be ignored; the second
    // drops the connection.
    for (auto reply : {FakeServer::json({{"state", "0"}, {"supportlist", "甲"}, {"supportnum", "1"}}),
                       FakeServer::fault(FakeServer::Fault::DropConnection)}) {
        h.server().on(kSupport, reply);
        h.server().on(kDeleteAnswer, reply);
        ASSERT_TRUE(h.screen().tap(card("f1")->supportButton()));
        ASSERT_TRUE(settled());
        EXPECT_TRUE(card("f1")->supportlab()->isHidden());
        EXPECT_FALSE(card("f1")->supportButton()->isHidden());
        ASSERT_TRUE(h.screen().tap(card("f1")->del()));
        ASSERT_TRUE(h.screen().tapAlertButton("确定"));
        ASSERT_TRUE(settled());
        // Nothing changed, so each round starts from the same three cards.
        EXPECT_THAT(shownAnswerIds(), ElementsAre("f1", "f2", "f3"));
    }
}

} // namespace
