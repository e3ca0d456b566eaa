#include "ui/GVZoomScrollView.h"
#include "ui/KWLogDescription.h"
#include "ui/UIViewExtension.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace platform;

TEST(UIViewExtension, EachSetterChangesOnlyItsOwnValue) {
    struct Case {
        const char* name;
        std::function<void(View&)> set;
        Rect frame;
    } cases[] = {
        {"x", [](View& v) { setX(v, 5); }, {5, 20, 100, 50}},
        {"y", [](View& v) { setY(v, -80); }, {10, -80, 100, 50}},
        {"width", [](View& v) { setWidth(v, 30); }, {10, 20, 30, 50}},
        {"height", [](View& v) { setHeight(v, 7.5); }, {10, 20, 100, 7.5}},
        {"size",
         [](View& v) {
             setSize(v, {1, 2});
         },
         {10, 20, 1, 2}},
        {"centerX", [](View& v) { setCenterX(v, 160); }, {110, 20, 100, 50}},
        {"centerY", [](View& v) { setCenterY(v, 0); }, {10, -25, 100, 50}},
    };
    for (const auto& c : cases) {
        auto view = std::make_shared<View>(Rect{10, 20, 100, 50});
        c.set(*view);
        EXPECT_EQ(view->frame(), c.frame) << c.name;
    }
    auto shared = std::make_shared<View>(Rect{10, 20, 100, 50});
    const View& view = *shared;
    EXPECT_EQ(x(view), 10);
    EXPECT_EQ(y(view), 20);
    EXPECT_EQ(width(view), 100);
    EXPECT_EQ(height(view), 50);
    EXPECT_EQ(size(view), (Size{100, 50}));
    EXPECT_EQ(centerX(view), 60);
    EXPECT_EQ(centerY(view), 45);
}

TEST(KWLogDescription, PrintsCountsThenOneLinePerElement) {
    using platform::Json;
    EXPECT_EQ(KWLogDescription(Json::array()), "0 (\n)");
    EXPECT_EQ(KWLogDescription(Json::object()), "0 {\n}");
    EXPECT_EQ(KWLogDescription(Json::array({"班级", 2})), "2 (\n\t班级,\n\t2,\n)");
    EXPECT_EQ(KWLogDescription(Json{{"state", "1"}}), "1 {\n\t\"state\"=1\n}");
    EXPECT_EQ(KWLogDescription(Json{{"list", Json::array({1})}}), "1 {\n\t\"list\"=1 (\n\t1,\n)\n}");
    EXPECT_EQ(KWLogDescription(Json("text")), "text");
}

class GVZoomScrollViewTest : public ::testing::Test {
protected:
    TestApp app;
};

TEST_F(GVZoomScrollViewTest, StartsFittedToTheScreenWithoutTheStatusBar) {
    auto zoom = GVZoomScrollView::create({5, 5, 10, 10});
    const Rect screen = DeviceProfile::current().applicationFrame();
    EXPECT_EQ(zoom->frame(), (Rect{0, 0, screen.width(), screen.height()}));
    EXPECT_DOUBLE_EQ(zoom->minimumScale(), 0.4);
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 0.4);
    EXPECT_EQ(zoom->imageView()->bounds().size, (Size{screen.width() * 2.5, screen.height() * 2.5}));
    EXPECT_EQ(zoom->imageView()->contentMode(), ContentMode::ScaleAspectFit);
    EXPECT_TRUE(zoom->imageView()->isUserInteractionEnabled());
    const Rect shown = zoom->imageView()->frame();
    EXPECT_NEAR(shown.width(), screen.width(), 1e-9);
    EXPECT_NEAR(shown.height(), screen.height(), 1e-9);
}

TEST_F(GVZoomScrollViewTest, PinchStaysBetweenTheScreenAndFiveScreens) {
    auto zoom = GVZoomScrollView::create();
    const Rect screen = DeviceProfile::current().applicationFrame();
    ASSERT_TRUE(zoom->simulatePinch(100));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2);
    EXPECT_NEAR(zoom->imageView()->frame().width(), screen.width() * 5, 1e-9);
    ASSERT_TRUE(zoom->simulatePinch(0.001));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 0.4);
    ASSERT_TRUE(zoom->simulatePinch(2));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 0.8);
}

TEST_F(GVZoomScrollViewTest, AHoldersDoubleTapTogglesBetweenFittedAndDouble) {
    auto zoom = GVZoomScrollView::create();
    // What the photo viewer and the resource preview add.
    auto doubleTap = std::make_shared<TapGestureRecognizer>([weak = std::weak_ptr<GVZoomScrollView>(zoom)](auto&) {
        auto z = weak.lock();
        z->setZoomScale(z->zoomScale() != 2 ? 2 : z->minimumScale(), true);
    });
    doubleTap->setNumberOfTapsRequired(2);
    zoom->imageView()->addGestureRecognizer(doubleTap);
    ASSERT_TRUE(zoom->imageView()->simulateTap(2));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2);
    app.clock().advance(0.3); // the animated zoom ends; the view keeps the scale reached
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 2);
    ASSERT_TRUE(zoom->imageView()->simulateTap(2));
    app.clock().advance(0.3);
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 0.4);
}

} // namespace
