// The demo script of a phone without a camera (assets/demo/camera.script), run as
// scripts/run --setting camera=none runs it: the student's answer sheet, the publish screen's sheets and the
// resource library's sheets each say "该设备不支持拍照" and open nothing.
#include "platform/core/Config.h"
#include "platform/media/Camera.h"
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(CameraScriptTest, WithoutACameraEveryCameraItemSaysSoAndOpensNothing) {
    DemoScriptApp run;
    run.app.context().config().set(platform::Camera::kAvailabilityKey, platform::Camera::kNoCamera);
    ASSERT_TRUE(run.runScript("camera.script")) << run.printed();
    const auto shown = run.shows();
    ASSERT_EQ(shown.size(), 4u) << run.printed();
    constexpr const char* kAlert = "AlertView \"\" \"该设备不支持拍照\" [确定]";
    EXPECT_THAT(shown[0], HasSubstr("DetailViewController")) << "the student's detail";
    EXPECT_THAT(shown[0], HasSubstr(kAlert));
    EXPECT_THAT(shown[1], HasSubstr("PomavTaskReleaseViewController"));
    EXPECT_THAT(shown[1], HasSubstr(kAlert));
    EXPECT_THAT(shown[2], HasSubstr("KWMobilePhoneResourceViewController"));
    EXPECT_THAT(shown[2], HasSubstr(kAlert));
    EXPECT_THAT(shown[3], HasSubstr("KWMobilePhoneResourceViewController")) << "the video item opened nothing";
    EXPECT_THAT(shown[3], Not(HasSubstr("该设备不支持拍照")));
    EXPECT_THAT(run.printed(), Not(HasSubstr("ImageSeeViewController>")));
}

} // namespace
