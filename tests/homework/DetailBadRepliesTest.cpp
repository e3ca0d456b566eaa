#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/ScrollView.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/BadReplies.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using ::testing::ElementsAre;

// Every bad reply of the corpus, on each endpoint of the detail in turn: nothing crashes, a failure never shows
// as a success, and what the screen showed stays as the screen's rules say.
class DetailBadRepliesTest : public DetailScreen, public ::testing::WithParamInterface<BadReply> {
protected:
    // The one case whose "state" is "1": a success, whatever else its members hold.
    static bool accepted() { return GetParam().name == "WrongTypes"; }
    void openWithAnswers(AppHarness::User user) {
        answerDetail(detailReply(task("21")));
        answerAnswers(Json::array({answer("f1", "s1", "一年级1班"), answer("f2", "s2", "一年级1班")}));
        ASSERT_TRUE(open(user, "21"));
    }
};

TEST_P(DetailBadRepliesTest, ABadHomeworkReplyLeavesThePageHidden) {
    installBadReply(h.server(), kDetail, GetParam());
    auto screen = open(AppHarness::User::Student, "21");
    ASSERT_TRUE(screen);
    if (accepted()) {
        // A homework of nothing: shown, with its answers asked for.
        EXPECT_FALSE(screen->page()->isHidden());
        EXPECT_EQ(h.server().requestCount(kAnswers), 1u);
        return;
    }
    EXPECT_TRUE(screen->page()->isHidden());
    EXPECT_EQ(h.server().requestCount(kAnswers), 0u);
    if (GetParam().kind == BadReply::Kind::Transport) {
        EXPECT_EQ(h.screen().alertText(), "");
    } else {
        EXPECT_EQ(h.screen().alertText(), "加载失败");
    }
    h.screen().advance(1.1);
    EXPECT_EQ(h.screen().alertText(), "") << "the alert goes by itself";
    // Until the homework has come, the answer button does nothing.
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().empty());
}

TEST_P(DetailBadRepliesTest, ABadAnswersReplyEmptiesTheListUnlessTheRequestFailed) {
    openWithAnswers(AppHarness::User::Teacher);
    installBadReply(h.server(), kAnswers, GetParam());
    ASSERT_TRUE(detail()->page()->simulatePull(platform::ScrollEdge::Top));
    ASSERT_TRUE(settled());
    if (GetParam().kind == BadReply::Kind::Transport) {
        EXPECT_THAT(shownAnswerIds(), ElementsAre("f1", "f2"));
    } else {
        EXPECT_TRUE(shownAnswerIds().empty());
        EXPECT_TRUE(h.screen().isShowing("0人参与"));
    }
    auto header = platform::PullRefreshView::find(*detail()->page(), platform::PullRefreshView::Edge::Top);
    EXPECT_FALSE(header->isRefreshing());
}

TEST_P(DetailBadRepliesTest, BadActionRepliesChangeNoCard) {
    openWithAnswers(AppHarness::User::Teacher);
    for (const char* path : {kSupport, kComment, kDeleteAnswer, kDeleteTask})
        installBadReply(h.server(), path, GetParam());
    ASSERT_TRUE(h.screen().tap(card("f1")->supportButton()));
    ASSERT_TRUE(settled());
    // A success without likes: the buttons swap, the likes line stays hidden.
    EXPECT_EQ(card("f1")->supportButton()->isHidden(), accepted());
    EXPECT_TRUE(card("f1")->extensionView()->isHidden());

    ASSERT_TRUE(h.screen().tap(card("f1")->commentButton()));
    ASSERT_TRUE(h.screen().type(detail()->inputBarT()->textField(), "好"));
    ASSERT_TRUE(h.screen().tap("发送"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(card("f1")->comment()->isHidden(), !accepted());
    EXPECT_EQ(bool(detail()->allView()), !accepted()) << "a failed comment keeps the input open";
    if (auto overlay = detail()->allView()) {
        ASSERT_TRUE(h.screen().tap(overlay->subviews().front()));
    }
    EXPECT_FALSE(detail()->allView());

    ASSERT_TRUE(h.screen().tap(card("f2")->del()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    if (accepted()) {
        EXPECT_THAT(shownAnswerIds(), ElementsAre("f1"));
    } else {
        EXPECT_THAT(shownAnswerIds(), ElementsAre("f1", "f2"));
    }

    ASSERT_TRUE(h.screen().tap(detail()->deleteButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(bool(detail()), !accepted()) << "the screen stays unless the homework is gone";
}

// The time-out case waits in real time for a request time-out below it; the detail's requests keep their 15
// seconds, so it is left out.
INSTANTIATE_TEST_SUITE_P(Bad, DetailBadRepliesTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

} // namespace
