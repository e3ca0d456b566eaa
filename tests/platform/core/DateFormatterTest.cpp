#include "platform/core/DateFormatter.h"

#include "platform/core/Context.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

using platform::DateFormatter;

namespace {

// 2025-12-06 05:46:40.1234 UTC
constexpr platform::TimePoint kTime = 1765000000.1234;

class DateFormatterTest : public testing::Test {
protected:
    void SetUp() override { useZone("UTC"); }
    void TearDown() override {
        zone_.reset();
        tzset();
    }
    void useZone(const char* zone) {
        zone_.reset(); // the first TZ goes back before the next is set
        zone_ = std::make_unique<ScopedEnv>("TZ", zone);
        tzset();
    }
    std::unique_ptr<ScopedEnv> zone_;
};

TEST_F(DateFormatterTest, PatternsTheAppUses) {
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2025-12-06 05:46:40"},
        {"yyyyMMddHHmmss", "20251206054640"},
        {"yyyyMMddHHmmssSSSS", "202512060546401230"},
        {"yyyy-MM-dd", "2025-12-06"},
        {"MM-dd HH:mm", "12-06 05:46"},
        {"HH:mm", "05:46"},
        {"yyyyMMdd", "20251206"},
        {"MM", "12"},
        {"dd", "06"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(DateFormatter::format(pattern, kTime), expected) << pattern;
}

TEST_F(DateFormatterTest, LettersAndLiterals) {
    const platform::TimePoint t = 1704441905.0; // 2024-01-05 08:05:05 UTC
    EXPECT_EQ(DateFormatter::format("y/M/d H:m:s", t), "2024/1/5 8:5:5");
    EXPECT_EQ(DateFormatter::format("yy", t), "24");
    EXPECT_EQ(DateFormatter::format("yyyy'T'HH'h' 'o''clock'", t), "2024T08h o'clock");
    EXPECT_EQ(DateFormatter::format("''HH", t), "'08");
    EXPECT_EQ(DateFormatter::format("yyyy年MM月dd日 EEE", t), "2024年01月05日 EEE");
    EXPECT_EQ(DateFormatter::format("", t), "");
}

TEST_F(DateFormatterTest, FractionDigits) {
    const platform::TimePoint base = 1704441905.0;
    EXPECT_EQ(DateFormatter::format("ss.S", base + 0.987), "05.9");
    EXPECT_EQ(DateFormatter::format("ss.SSS", base + 0.3), "05.300");
    EXPECT_EQ(DateFormatter::format("ss.SSSSSS", base + 0.042), "05.042000");
    EXPECT_EQ(DateFormatter::format("ss.SSS", base + 0.9996), "06.000"); // whole milliseconds first
    EXPECT_EQ(DateFormatter::format("ss.SSS", base - 0.25), "04.750");
}

TEST_F(DateFormatterTest, LocalZone) {
    useZone("CST-8"); // eight hours east of UTC, no summer time
    EXPECT_EQ(DateFormatter::format("yyyy-MM-dd HH:mm:ss", kTime), "2025-12-06 13:46:40");
    EXPECT_EQ(DateFormatter::format("yyyy-MM-dd HH:mm", 1767196800.0), "2026-01-01 00:00"); // 16:00 UTC the day before
    EXPECT_EQ(DateFormatter::parse("yyyy-MM-dd HH:mm:ss", "2025-12-06 13:46:40"), 1765000000.0);
}

TEST_F(DateFormatterTest, ParseRoundTrips) {
    DateFormatter formatter;
    EXPECT_EQ(formatter.dateFormat(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(formatter.date("2025-12-06 05:46:40"), 1765000000.0);
    EXPECT_EQ(formatter.date(formatter.string(1700000000.0)), 1700000000.0);
    EXPECT_EQ(formatter.date("2024-02-29 23:59:59"), 1709251199.0);
    EXPECT_EQ(formatter.date("2000-02-29 00:00:00"), 951782400.0);
    EXPECT_EQ(formatter.date("1970-01-01 00:00:00"), 0.0);
    formatter.setDateFormat("yyyyMMdd");
    EXPECT_EQ(formatter.date("20251206"), 1764979200.0);
}

TEST_F(DateFormatterTest, ParseRejects) {
    for (const char* bad : {"", "2025-12-06", "2025-12-06 05:46", "2025-12-06 05:46:40x", " 2025-12-06 05:46:40",
                            "2025/12/06 05:46:40", "abcd-12-06 05:46:40", "2025-1-06 05:46:40", "2025-13-01 00:00:00",
                            "2025-00-01 00:00:00", "2025-02-29 00:00:00", "2100-02-29 00:00:00", "2025-04-31 00:00:00",
                            "2025-12-00 00:00:00", "2025-12-06 24:00:00", "2025-12-06 23:60:00", "2025-12-06 23:59:60"})
        EXPECT_FALSE(DateFormatter::parse("yyyy-MM-dd HH:mm:ss", bad).has_value()) << bad;
}

// A text of a fixed zone reads the same in any local zone, across the turn of the year and a leap day.
TEST_F(DateFormatterTest, ParseAtAFixedOffset) {
    constexpr int china = 8 * 3600;
    for (const char* local : {"UTC", "America/New_York", "Asia/Shanghai"}) {
        SCOPED_TRACE(local);
        useZone(local);
        EXPECT_EQ(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss", "2025-12-06 13:46:40", china), 1765000000.0);
        EXPECT_EQ(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss", "2027-01-01 00:30:00", china), 1798734600.0);
        EXPECT_EQ(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss", "2026-12-31 16:30:00", 0), 1798734600.0);
        EXPECT_EQ(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss", "2024-02-29 23:59:59", 0), 1709251199.0);
        EXPECT_EQ(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss", "1970-01-01 08:00:00", china), 0.0);
        EXPECT_EQ(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss.SSS", "1970-01-01 00:00:01.250", 0), 1.25);
        for (const char* bad :
             {"2026-12-32 00:00:00", "2025-02-29 00:00:00", "2026-13-01 00:00:00", "YYYY-12-31 00:00:00"})
            EXPECT_FALSE(DateFormatter::parseAtOffset("yyyy-MM-dd HH:mm:ss", bad, china)) << bad;
    }
}

TEST_F(DateFormatterTest, NowComesFromTheContextClock) {
    TempDir home;
    auto clock = std::make_shared<platform::ManualClock>(kTime);
    auto context = platform::Context::create({.home = home.path(), .clock = clock, .configFile = {}});
    context->makeCurrent();
    DateFormatter formatter("HH:mm:ss");
    EXPECT_EQ(formatter.string(), "05:46:40");
    clock->advance(61);
    EXPECT_EQ(formatter.string(), "05:47:41");
    EXPECT_EQ(DateFormatter::formatNow("yyyyMMdd"), "20251206");
    context->resignCurrent();
}

// Styles in the platform's locale, today being 2025-12-06 (05:46 UTC) on the context's clock.
TEST_F(DateFormatterTest, StylesSayDaysNearTodayRelatively) {
    TempDir home;
    auto clock = std::make_shared<platform::ManualClock>(kTime);
    auto context = platform::Context::create({.home = home.path(), .clock = clock, .configFile = {}});
    context->makeCurrent();
    using Style = DateFormatter::Style;
    constexpr double kDay = 86400;
    const double evening = kTime + 13 * 3600 + 1; // 2025-12-06 18:46:41
    struct Case {
        platform::TimePoint time;
        Style date, time_;
        bool relative;
        const char* expected;
    } cases[] = {
        {kTime, Style::Medium, Style::Short, false, "Dec 6, 2025, 5:46 AM"},
        {kTime, Style::Medium, Style::Short, true, "Today, 5:46 AM"},
        {evening, Style::Medium, Style::Short, true, "Today, 6:46 PM"},
        {evening - kDay, Style::Medium, Style::Short, true, "Yesterday, 6:46 PM"},
        {kTime + kDay, Style::Medium, Style::Short, true, "Tomorrow, 5:46 AM"},
        {kTime - 2 * kDay, Style::Medium, Style::Short, true, "Dec 4, 2025, 5:46 AM"},
        {kTime - 6 * 3600, Style::Medium, Style::Short, true, "Yesterday, 11:46 PM"}, // the day before, by the calendar
        {1767225600, Style::Medium, Style::Short, false, "Jan 1, 2026, 12:00 AM"},    // midnight is 12 AM
        {1767268800, Style::Short, Style::Short, false, "1/1/26, 12:00 PM"},          // noon is 12 PM
        {kTime, Style::Medium, Style::None, false, "Dec 6, 2025"},
        {kTime, Style::None, Style::Medium, false, "5:46:40 AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormatter::styled(c.time, c.date, c.time_, c.relative), c.expected) << c.expected;
    // The days are counted in the local zone: 23:30 in Shanghai on the 6th is 15:30 UTC.
    useZone("Asia/Shanghai");
    EXPECT_EQ(DateFormatter::styled(kTime + 9 * 3600 + 44 * 60, Style::Medium, Style::Short, true), "Today, 11:30 PM");
    EXPECT_EQ(DateFormatter::styled(kTime + 11 * 3600, Style::Medium, Style::Short, true), "Tomorrow, 12:46 AM");
    context->resignCurrent();
}

} // namespace
