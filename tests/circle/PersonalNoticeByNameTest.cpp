// The personal-notice screen made by class name, as the teacher home page opens it: the class names and
// codes its opener hands over reach the screen.
#include "circle/KWnoticOfOneViewController.h"
#include "tests/support/AppHarness.h"
#include "ui/KWScreenRegistry.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using ::testing::ElementsAre;

TEST(PersonalNoticeByName, TakesTheClassNamesAndCodesItIsOpenedWith) {
    AppHarness h;
    auto screen = std::dynamic_pointer_cast<KWnoticOfOneViewController>(KWScreenRegistry::shareInstance()->make(
        "KWnoticOfOneViewController", {{"GraClass", {"一班", "二班"}},
                                       {"gClassStr", {"7001,7002", "7001", "7002"}},
                                       {"dic", {{"一班", "7001"}, {"二班", "7002"}}}}));
    ASSERT_TRUE(screen);
    EXPECT_THAT(screen->GraClass(), ElementsAre("全班同学", "一班", "二班"));
    EXPECT_THAT(screen->gClassStr(), ElementsAre("7001,7002", "7001", "7002"));
}

} // namespace
