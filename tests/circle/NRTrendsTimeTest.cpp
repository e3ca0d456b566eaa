#include "circle/NRTrendsTime.h"
#include "circle/NRTrends.h"
#include "tests/circle/CircleTestZone.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TimeCase {
    const char* zone;
    const char* now;     // local time
    const char* stored;  // the server's text
    const char* display; // what the post shows
};

// Dates as the local calendar has them, on both sides of each boundary.
const TimeCase kTimeCases[] = {
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-06 08:05:59", "今天08:05"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-05 08:05:59", "昨天08:05"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-04 08:05:59", "前天08:05"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-03 08:05:59", "2025-12-03 08:05"},
    // Later today and tomorrow (the device's clock behind the server's).
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-06 23:00:00", "今天23:00"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-07 08:05:59", "2025-12-07 08:05"},
    // Just after midnight the evening before is yesterday: dates, not 24-hour spans.
    {"Asia/Shanghai", "2025-12-06 00:00:30", "2025-12-05 23:59:00", "昨天23:59"},
    {"Asia/Shanghai", "2025-12-06 23:59:59", "2025-12-04 00:00:00", "前天00:00"},
    // Month, year and leap-day boundaries.
    {"Asia/Shanghai", "2026-01-01 00:10:00", "2025-12-31 12:00:00", "昨天12:00"},
    {"Asia/Shanghai", "2026-01-01 00:10:00", "2025-12-30 12:00:00", "前天12:00"},
    {"Asia/Shanghai", "2024-03-01 10:00:00", "2024-02-29 07:30:00", "昨天07:30"},
    {"Asia/Shanghai", "2024-03-01 10:00:00", "2024-02-28 07:30:00", "前天07:30"},
    // The day before was 23 hours long (summer time began): now minus 24 hours is two dates back.
    {"Europe/Berlin", "2025-03-31 00:30:00", "2025-03-30 10:00:00", "昨天10:00"},
    {"Europe/Berlin", "2025-03-31 00:30:00", "2025-03-29 10:00:00", "前天10:00"},
    {"Europe/Berlin", "2025-03-31 00:30:00", "2025-03-28 10:00:00", "2025-03-28 10:00"},
    // Today is 25 hours long (summer time ended): late in the day, now minus 24 hours is still today.
    {"Europe/Berlin", "2025-10-26 23:30:00", "2025-10-26 01:00:00", "今天01:00"},
    {"Europe/Berlin", "2025-10-26 23:30:00", "2025-10-25 10:00:00", "昨天10:00"},
    {"Europe/Berlin", "2025-10-26 23:30:00", "2025-10-24 10:00:00", "前天10:00"},
    // The date is read in the device's zone: the same instant is another day in another zone.
    {"America/New_York", "2025-12-05 20:00:00", "2025-12-05 08:05:59", "今天08:05"},
    // Texts shorter than "yyyy-MM-dd HH:mm" show as they are; a 16-character text is enough.
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-06 08:05", "今天08:05"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-06 08:0", "2025-12-06 08:0"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "2025-12-06", "2025-12-06"},
    {"Asia/Shanghai", "2025-12-06 09:00:00", "", ""},
    // Other characters are counted as characters, never cut inside one.
    {"Asia/Shanghai", "2025-12-06 09:00:00", "２０２５－１２－０６　０８：０５：００",
     "２０２５－１２－０６ ０８：０５"},
};

TEST(NRTrendsTime, DisplayTimeByLocalCalendarDays) {
    for (const auto& c : kTimeCases) {
        CircleTestZone zone(c.zone);
        const auto now = CircleTestZone::at(c.now);
        ASSERT_NE(now, 0) << c.now;
        EXPECT_EQ(NRTrendsTime::displayTime(c.stored, now), c.display) << c.zone << " " << c.now << " " << c.stored;
    }
}

TEST(NRTrendsTime, CursorReadsTheDisplayTimeBackWithTheSameDays) {
    // Every display time of a full stored time turns back into its date and minute.
    for (const auto& c : kTimeCases) {
        if (std::string_view(c.stored).size() < 16 || std::string_view(c.stored).starts_with("２"))
            continue;
        CircleTestZone zone(c.zone);
        const auto now = CircleTestZone::at(c.now);
        EXPECT_EQ(NRTrendsTime::timeWithString(c.display, now), std::string(c.stored).substr(0, 16))
            << c.zone << " " << c.now << " " << c.display;
    }

    CircleTestZone zone("Asia/Shanghai");
    const auto now = CircleTestZone::at("2025-12-06 09:00:00");
    const std::pair<const char*, const char*> cases[] = {
        {"昨天09:05", "2025-12-05 09:05"},
        {"2015-01-02 18:30", "2015-01-02 18:30"}, // older than the day before: unchanged
        {"今天", "2025-12-06 "},                  // nothing after the prefix
        {"前天9:5", "2025-12-04 9:5"},
        {"今天08:05:59", "2025-12-06 08:05"}, // five characters after the prefix
        {"今", "今"},
        {"", ""},
    };
    for (const auto& [display, cursor] : cases)
        EXPECT_EQ(NRTrendsTime::timeWithString(display, now), cursor) << display;
}

TEST(NRTrendsTime, RecordShowsItsTimeAtEachReadOnTheAppClock) {
    CircleTestZone zone("Asia/Shanghai");
    TestApp app;
    app.clock().set(CircleTestZone::at("2025-12-06 23:59:30"));
    const auto post = NRTrends::objectWithKeyValues({{"time", "2025-12-06 08:05:59"}});
    EXPECT_EQ(post->time(), "今天08:05");
    app.clock().advance(60); // past midnight
    EXPECT_EQ(post->time(), "昨天08:05");
    app.clock().advance(2 * 86400.0);
    EXPECT_EQ(post->time(), "2025-12-06 08:05");
    EXPECT_EQ(post->rawTime(), "2025-12-06 08:05:59"); // what the cache keeps
}

} // namespace
