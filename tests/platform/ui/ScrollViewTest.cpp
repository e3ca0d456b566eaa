#include "platform/ui/ScrollView.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// A full-screen picture zoomer: an image view 2.5 times the screen, fitted at zoom 0.4, up to 2.
class Zoomer : public ScrollViewDelegate {
public:
    std::shared_ptr<ImageView> imageView;
    std::vector<std::string> log;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return imageView; }
    void scrollViewDidZoom(ScrollView& s) override { log.push_back("zoom " + std::to_string(s.zoomScale())); }
    void scrollViewDidEndZooming(ScrollView&, View* view, double) override {
        log.push_back(view == imageView.get() ? "end" : "end?");
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        log.push_back("page " + std::to_string(s.currentPage()));
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rect frame = DeviceProfile::current().applicationFrame().withOrigin({0, 0});
        scroll = std::make_shared<ScrollView>(frame);
        zoomer->imageView = std::make_shared<ImageView>(Rect{0, 0, frame.width() * 2.5, frame.height() * 2.5});
        zoomer->imageView->setUserInteractionEnabled(true);
        scroll->addSubview(zoomer->imageView);
        scroll->setDelegate(zoomer);
        double fit = frame.width() / zoomer->imageView->frame().width();
        scroll->setMinimumZoomScale(fit);
        scroll->setMaximumZoomScale(2);
        scroll->setZoomScale(fit);
        zoomer->log.clear();
        root->addSubview(scroll);
    }
    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Zoomer> zoomer = std::make_shared<Zoomer>();
};

TEST_F(ScrollViewTest, AFittedPictureIsScreenSized) {
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.4);
    EXPECT_EQ(zoomer->imageView->frame(), (Rect{0, 0, 320, 548}));
    EXPECT_EQ(scroll->contentSize(), (Size{320, 548}));
    EXPECT_EQ(zoomer->imageView->bounds().size, (Size{800, 1370}));
}

TEST_F(ScrollViewTest, PinchStaysWithinTheZoomLimits) {
    struct Case {
        double pinch;
        double zoom;
    };
    const Case cases[] = {{0.5, 0.4}, {2.0, 0.8}, {100, 2.0}, {1.0, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pinch);
        EXPECT_TRUE(zoomer->imageView->simulatePinch(c.pinch));
        EXPECT_NEAR(scroll->zoomScale(), c.zoom, 1e-12);
    }
    EXPECT_NEAR(zoomer->imageView->frame().width(), 5 * 320, 1e-9);
    EXPECT_NEAR(scroll->contentSize().height, 5 * 548, 1e-9);
    EXPECT_EQ(zoomer->log.back(), "end");
}

TEST_F(ScrollViewTest, AnimatedZoomEndsOnTheClockAndShrinkingKeepsTheOffsetReachable) {
    scroll->setZoomScale(2, true);
    scroll->setContentOffset({1000, 2000});
    EXPECT_THAT(zoomer->log, ElementsAre("zoom 2.000000"));
    app.clock().advance(0.3);
    EXPECT_THAT(zoomer->log, ElementsAre("zoom 2.000000", "end"));
    scroll->setZoomScale(0.4, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, APinchRecognizerTakesThePinchFirst) {
    double seen = 0;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](PinchGestureRecognizer& g) {
        if (g.state() == GestureState::Ended)
            seen = g.scale();
    });
    zoomer->imageView->addGestureRecognizer(pinch);
    EXPECT_TRUE(zoomer->imageView->simulatePinch(1.5));
    EXPECT_EQ(seen, 1.5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.4);
}

TEST(ScrollViewPagingTest, SwipesAndScrollsSnapToPages) {
    TestApp app;
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    auto pages = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    pages->setPagingEnabled(true);
    pages->setContentSize({320 * 3, 568});
    auto zoomer = std::make_shared<Zoomer>();
    pages->setDelegate(zoomer);
    root->addSubview(pages);
    EXPECT_TRUE(pages->simulateSwipe(SwipeDirection::Left));
    EXPECT_TRUE(pages->simulateSwipe(SwipeDirection::Left));
    EXPECT_TRUE(pages->simulateSwipe(SwipeDirection::Left)); // already on the last page
    EXPECT_TRUE(pages->simulateScroll({170, 300}));          // snaps to the nearest page
    EXPECT_THAT(zoomer->log, ElementsAre("page 1", "page 2", "page 2", "page 1"));
    EXPECT_EQ(pages->contentOffset(), (Point{320, 0}));
    pages->setScrollEnabled(false);
    EXPECT_FALSE(pages->simulateScroll({0, 0}));
    // A swipe recognizer on the view takes the swipe instead.
    pages->setScrollEnabled(true);
    int swipes = 0;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](auto&) { ++swipes; });
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Right);
    pages->addGestureRecognizer(swipe);
    EXPECT_TRUE(pages->simulateSwipe(SwipeDirection::Right));
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(pages->currentPage(), 1);
}

} // namespace
