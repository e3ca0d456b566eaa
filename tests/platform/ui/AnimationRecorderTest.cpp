#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Animation.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// The latest recorder gets each animation's duration and delay, nested or not; the one before it gets the
// notes again once the latest is gone; with none alive nothing is kept.
TEST(AnimationRecorderTest, TheLatestRecorderNotesEachAnimationBegun) {
    TestApp app;
    Animation::animate(0.2, [] {});
    AnimationRecorder outer;
    Animation::animate(0.35, [] {});
    {
        AnimationRecorder inner;
        Animation::animate(0.25, 0.1, [] { Animation::animate(0.15, [] {}); });
        ASSERT_EQ(inner.records().size(), 2u);
        EXPECT_EQ(inner.records()[0].duration, 0.25);
        EXPECT_EQ(inner.records()[0].delay, 0.1);
        EXPECT_EQ(inner.durations(), (std::vector<double>{0.25, 0.15})) << "one begun inside another's changes too";
    }
    Animation::animate(0.3, [] {});
    EXPECT_EQ(outer.durations(), (std::vector<double>{0.35, 0.3}));
    outer.clear();
    EXPECT_TRUE(outer.records().empty());
}

} // namespace
