#include "ui/NSDateTimeInterval.h"

#include <gtest/gtest.h>

namespace {

TEST(NSDateTimeIntervalTest, MinutesAndSecondsUntilAnHourThenHoursToo) {
    struct Case {
        double seconds;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0:00"}, Case{-5, "0:00"}, Case{9.4, "0:09"}, Case{1.96, "0:01"},
                          Case{59.999, "0:59"}, Case{75, "1:15"}, Case{3599, "59:59"}, Case{3600, "1:00:00"},
                          Case{3725, "1:02:05"}, Case{86400 + 65, "1:05"}})
        EXPECT_EQ(NSDateTimeInterval::timeDescriptionOfTimeInterval(c.seconds), c.shown) << c.seconds;
}

} // namespace
