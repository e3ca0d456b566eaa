#include "ui/KWRelativeTime.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Each boundary from both sides; the dates three days back and more in the device's zone.
TEST(KWRelativeTime, BoundariesOfEachUnit) {
    ScopedTimeZone zone("Asia/Shanghai");
    constexpr double now = 1798734600; // 2027-01-01 00:30:00 in China
    const std::pair<double, const char*> cases[] = {
        {0, "刚刚"},
        {59.999, "刚刚"},
        {-3600, "刚刚"}, // in the future
        {60, "1分前"},
        {3599, "59分前"},
        {3600, "1小时前"},
        {24 * 3600 - 1, "23小时前"},
        {24 * 3600, "1天前"},
        {48 * 3600, "2天前"},
        {72 * 3600 - 1, "2天前"},
        {72 * 3600, "12月29 00:30"},
        {400 * 24 * 3600, "11月27 00:30"},
        {std::numeric_limits<double>::quiet_NaN(), "刚刚"},
    };
    for (const auto& [ago, text] : cases)
        EXPECT_EQ(KWRelativeTime::compareCurrentTime(now - ago, now), text) << ago;
}

} // namespace
