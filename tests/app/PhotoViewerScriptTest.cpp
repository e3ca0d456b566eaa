// The full-screen photo viewer's pictures are named by their files, so a script aims a double tap and a
// pinch at one as a person puts a finger on it.
#include "platform/testing/ScreenDriver.h"
#include "tests/support/DemoScriptApp.h"
#include "ui/GVZoomScrollView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

TEST(PhotoViewerScript, ADoubleTapAndAPinchReachThePictureNamedByItsFile) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("circle.script")) << run.printed(); // ends in the viewer, on the outing's harbour
    EXPECT_THAT(run.printed(), HasSubstr("image=harbor.png"));
    auto page = run.driver.findOfType<GVZoomScrollView>();
    ASSERT_TRUE(page) << run.printed();
    const double unzoomed = page->zoomScale();

    ASSERT_TRUE(run.runLine("double-tap harbor.png")) << run.printed();
    const double zoomed = page->zoomScale();
    EXPECT_GT(zoomed, unzoomed) << run.printed();
    ASSERT_TRUE(run.runLine("double-tap harbor.png")) << run.printed();
    EXPECT_DOUBLE_EQ(page->zoomScale(), unzoomed) << "a second double tap zooms back out";

    ASSERT_TRUE(run.runLine("pinch harbor.png out 1.5")) << run.printed();
    EXPECT_GT(page->zoomScale(), unzoomed);
    EXPECT_TRUE(run.driver.findOfType<GVZoomScrollView>()) << "the viewer is still up: no tap closed it";
}

} // namespace
