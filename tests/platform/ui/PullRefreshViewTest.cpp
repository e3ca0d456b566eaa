#include "platform/ui/PullRefreshView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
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
        // The content springs back within its reachable offsets.
        EXPECT_EQ(list->contentOffset().y, c.down ? 0 : 600);
        // A refresh that runs takes no second pull until it is ended.
        if (c.header + c.footer == 0)
            continue;
        ASSERT_TRUE(c.down ? list->simulatePull(ScrollEdge::Top) : list->simulatePull(ScrollEdge::Bottom));
        EXPECT_EQ(headerRuns, c.header);
        EXPECT_EQ(footerRuns, c.footer);
        header->endRefreshing();
        footer->endRefreshing();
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
