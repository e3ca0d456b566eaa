#include "platform/ui/PullRefreshView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Edge = PullRefreshView::Edge;

// A list of 1,000 points in a 400-point view, inside a container that is in a window or not.
class PullRefreshViewTest : public ::testing::Test {
protected:
    PullRefreshViewTest() {
        Application::shared().launch(std::make_shared<ApplicationDelegate>());
        window->makeKeyAndVisible();
        list->setContentSize({320, 1000});
        container->addSubview(list);
        header = PullRefreshView::attach(*list, Edge::Top, [this] { ++headerRuns; });
        footer = PullRefreshView::attach(*list, Edge::Bottom, [this] { ++footerRuns; });
    }
    void show() { window->addSubview(container); }

    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    std::shared_ptr<View> container = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    std::shared_ptr<PullRefreshView> header, footer;
    int headerRuns = 0;
    int footerRuns = 0;
};

TEST_F(PullRefreshViewTest, APullPastTheEdgeByTheTriggerDistanceRefreshesOnce) {
    show();
    struct Case {
        const char* what;
        bool down;
        double distance;
        int header, footer;
    } cases[] = {
        {"down, short of the distance", true, PullRefreshView::kTriggerDistance - 1, 0, 0},
        {"down, the distance", true, PullRefreshView::kTriggerDistance, 1, 0},
        {"up, short of the distance", false, PullRefreshView::kTriggerDistance - 1, 0, 0},
        {"up, the distance", false, PullRefreshView::kTriggerDistance, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        headerRuns = footerRuns = 0;
        ASSERT_TRUE(c.down ? list->simulatePull(ScrollEdge::Top, c.distance)
                           : list->simulatePull(ScrollEdge::Bottom, c.distance));
        EXPECT_EQ(headerRuns, c.header);
        EXPECT_EQ(footerRuns, c.footer);
        // The content springs back to its edge, or, refreshing, to show the control past it.
        const bool refreshing = c.header + c.footer > 0;
        EXPECT_EQ(list->contentOffset().y, c.down ? (refreshing ? -64 : 0) : (refreshing ? 664 : 600));
        // A refresh that runs takes no second pull until it is ended.
        if (c.header + c.footer == 0)
            continue;
        ASSERT_TRUE(c.down ? list->simulatePull(ScrollEdge::Top) : list->simulatePull(ScrollEdge::Bottom));
        EXPECT_EQ(headerRuns, c.header);
        EXPECT_EQ(footerRuns, c.footer);
        header->endRefreshing();
        footer->endRefreshing();
        EXPECT_EQ(list->contentOffset().y, c.down ? 0 : 600) << "back within the content's own offsets";
    }
    // Without bouncing the content stops at its edges: no pull.
    headerRuns = 0;
    list->setBounces(false);
    ASSERT_TRUE(list->simulatePull(ScrollEdge::Top));
    EXPECT_EQ(headerRuns, 0);
}

TEST_F(PullRefreshViewTest, ARefreshAskedForOffScreenWaitsUntilTheListIsInAWindow) {
    header->beginRefreshing();
    app.runLoop().runUntilIdle();
    EXPECT_EQ(header->state(), PullRefreshView::State::Pending);
    EXPECT_EQ(headerRuns, 0);
    // An ancestor goes into the window: the refresh starts on the main queue, not in the middle of it.
    show();
    EXPECT_EQ(headerRuns, 0);
    app.runLoop().runUntilIdle();
    EXPECT_EQ(headerRuns, 1);
    EXPECT_TRUE(header->isRefreshing());
    header->beginRefreshing();
    app.runLoop().runUntilIdle();
    EXPECT_EQ(headerRuns, 1) << "one refresh at a time";
}

TEST_F(PullRefreshViewTest, AListTakenAwayBeforeTheRefreshStartsWaitsForTheNextTime) {
    show();
    header->beginRefreshing();
    container->removeFromSuperview();
    app.runLoop().runUntilIdle();
    EXPECT_EQ(headerRuns, 0);
    show();
    app.runLoop().runUntilIdle();
    EXPECT_EQ(headerRuns, 1);
}

// A header started from code while the list is scrolled far down shows itself above the top, and the list
// is at its top once the refresh ends; a footer leaves the list where it is.
TEST_F(PullRefreshViewTest, AHeaderStartedFarDownTheListBringsTheListToItsTop) {
    double seenWhileRefreshing = 1;
    header = PullRefreshView::attach(*list, Edge::Top, [&] {
        ++headerRuns;
        seenWhileRefreshing = list->contentOffset().y;
    });
    show();
    ASSERT_TRUE(list->simulateScroll({0, 600}));
    header->beginRefreshing();
    app.runLoop().runUntilIdle();
    ASSERT_EQ(headerRuns, 1);
    EXPECT_EQ(seenWhileRefreshing, -64) << "the header's 64 points are in view while it refreshes";
    EXPECT_EQ(list->contentOffset().y, -64);
    header->endRefreshing();
    EXPECT_EQ(list->contentOffset().y, 0);

    // With a top inset the top is where the inset puts it.
    list->setContentInset({20, 0, 0, 0});
    ASSERT_TRUE(list->simulateScroll({0, 600}));
    header->beginRefreshing();
    app.runLoop().runUntilIdle();
    EXPECT_EQ(list->contentOffset().y, -84);
    header->endRefreshing();
    EXPECT_EQ(list->contentOffset().y, -20);

    // Ending a header that did not move the list leaves the list alone; so does a footer.
    ASSERT_TRUE(list->simulateScroll({0, 300}));
    header->endRefreshing();
    EXPECT_EQ(list->contentOffset().y, 300);
    ASSERT_TRUE(list->simulatePull(ScrollEdge::Bottom));
    EXPECT_EQ(footerRuns, 1);
    footer->endRefreshing();
    EXPECT_EQ(list->contentOffset().y, 600) << "the bottom edge";
}

// What the status label says as a person pulls in stages: the pull text short of the trigger distance, the
// release text past it (and the pull text again when the finger goes back), the refreshing text once let go
// far enough, while the control stays in view; the pull text again when it ends.
TEST_F(PullRefreshViewTest, TheStatusLabelSaysWhatThePullDoesAsItGoes) {
    show();
    struct Case {
        ScrollEdge edge;
        PullRefreshView::Texts texts;
        double refreshingOffset; // where the list rests while the control refreshes
        double restingOffset;
    } cases[] = {
        {ScrollEdge::Top, {"下拉可以刷新了", "松开马上刷新了", "正在帮你刷新中"}, -64, 0},
        {ScrollEdge::Bottom, {"上拉可以加载更多数据了", "松开马上加载更多数据了", "正在帮你加载中"}, 664, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.pull);
        auto pull = c.edge == ScrollEdge::Top ? header : footer;
        EXPECT_EQ(pull->texts(), PullRefreshView::defaultTexts(c.edge)) << "the platform control's own";
        EXPECT_EQ(pull->texts(), c.texts);
        auto says = [&] { return pull->statusLabel()->text(); };
        EXPECT_EQ(says(), c.texts.pull);
        ASSERT_TRUE(list->beginPull(c.edge));
        list->movePull(PullRefreshView::kTriggerDistance - 1);
        EXPECT_EQ(says(), c.texts.pull);
        EXPECT_EQ(pull->state(), PullRefreshView::State::Idle);
        list->movePull(PullRefreshView::kTriggerDistance);
        EXPECT_EQ(says(), c.texts.release);
        EXPECT_EQ(pull->state(), PullRefreshView::State::Pulling);
        list->movePull(10);
        EXPECT_EQ(says(), c.texts.pull) << "the finger went back";
        list->movePull(PullRefreshView::kTriggerDistance + 20);
        list->endPull();
        EXPECT_EQ(says(), c.texts.refreshing);
        EXPECT_TRUE(pull->isRefreshing());
        EXPECT_EQ(list->contentOffset().y, c.refreshingOffset);
        pull->endRefreshing();
        EXPECT_EQ(says(), c.texts.pull);
        EXPECT_EQ(list->contentOffset().y, c.restingOffset);
        EXPECT_EQ(list->contentInset().top, 0);
        EXPECT_EQ(list->contentInset().bottom, 0);
    }
    // A pull let go short of the distance says the pull text again and refreshes nothing.
    ASSERT_TRUE(list->beginPull(ScrollEdge::Top));
    list->movePull(PullRefreshView::kTriggerDistance);
    list->movePull(20);
    list->endPull();
    EXPECT_EQ(headerRuns, 1);
    EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新了");

    // The owner's texts replace the platform's, in the state the control is in.
    header->beginRefreshing();
    app.runLoop().runUntilIdle();
    header->setTexts({"拉", "放", "刷"});
    EXPECT_EQ(header->statusLabel()->text(), "刷");
    header->endRefreshing();
    EXPECT_EQ(header->statusLabel()->text(), "拉");
}

// A footer under a list shorter than its view keeps the room down to its place at the bottom of the view,
// so that it shows while it refreshes.
TEST_F(PullRefreshViewTest, AFooterUnderAShortListShowsAtTheBottomOfTheView) {
    show();
    list->setContentSize({320, 100});
    list->layoutIfNeeded();
    EXPECT_EQ(footer->frame().y(), 400);
    ASSERT_TRUE(list->simulatePull(ScrollEdge::Bottom));
    ASSERT_TRUE(footer->isRefreshing());
    EXPECT_EQ(list->contentOffset().y, 64) << "the footer's 64 points at the bottom of the view";
    footer->endRefreshing();
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(PullRefreshViewTest, AListHasOneHeaderAndOneFooter) {
    int replaced = 0;
    auto again = PullRefreshView::attach(*list, Edge::Top, [&] { ++replaced; });
    EXPECT_EQ(again, header);
    EXPECT_EQ(PullRefreshView::find(*list, Edge::Top), header);
    EXPECT_EQ(PullRefreshView::find(*list, Edge::Bottom), footer);
    EXPECT_EQ(list->descendantsOfType<PullRefreshView>().size(), 2u);
    show();
    ASSERT_TRUE(list->simulatePull(ScrollEdge::Top));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(headerRuns, 0);
}

} // namespace
