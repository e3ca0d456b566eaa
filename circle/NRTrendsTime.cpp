#include "circle/NRTrendsTime.h"

#include "platform/core/DateFormatter.h"
#include "platform/ui/TextMetrics.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstddef>

namespace {

// "今天", "昨天", "前天": the labels of dayTexts(), in the same order.
constexpr std::array<std::string_view, 3> kDayLabels = {"今天", "昨天", "前天"};
constexpr std::size_t kDayLength = 10;  // "yyyy-MM-dd"
constexpr std::size_t kClockStart = 11; // after the blank
constexpr std::size_t kClockLength = 5; // "HH:mm"

bool readNumber(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::array<std::string, 3> NRTrendsTime::dayTexts(platform::TimePoint now) {
    std::array<std::string, 3> days;
    days[0] = platform::DateFormatter::format("yyyy-MM-dd", now);
    const std::string_view today = days[0];
    int year = 0, month = 0, day = 0;
    if (today.size() != kDayLength || !readNumber(today.substr(0, 4), year) || !readNumber(today.substr(5, 2), month) ||
        !readNumber(today.substr(8, 2), day))
        return days; // a clock outside any calendar the feed shows: only today's text, which is "" then
    // Calendar arithmetic on the date itself, not on seconds: every date has exactly one date before it.
    using namespace std::chrono;
    sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}};
    for (std::size_t back = 1; back < days.size(); ++back) {
        const year_month_day before{date - std::chrono::days{back}};
        days[back] =
            fmt::format("{:04}-{:02}-{:02}", int(before.year()), unsigned(before.month()), unsigned(before.day()));
    }
    return days;
}

std::string NRTrendsTime::displayTime(std::string_view stored, platform::TimePoint now) {
    // Counted in characters, so that a text of other characters is never cut inside one.
    const std::u32string characters = platform::TextMetrics::decode(stored);
    if (characters.size() < kClockStart + kClockLength)
        return std::string(stored);
    const std::string dayPart = platform::TextMetrics::encode(std::u32string_view(characters).substr(0, kDayLength));
    const std::string clockPart =
        platform::TextMetrics::encode(std::u32string_view(characters).substr(kClockStart, kClockLength));
    const auto days = dayTexts(now);
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!days[i].empty() && dayPart == days[i])
            return std::string(kDayLabels[i]) + clockPart;
    }
    return dayPart + " " + clockPart;
}

std::string NRTrendsTime::timeWithString(std::string_view display, platform::TimePoint now) {
    for (std::size_t i = 0; i < kDayLabels.size(); ++i) {
        if (!display.starts_with(kDayLabels[i]))
            continue;
        const std::u32string rest = platform::TextMetrics::decode(display.substr(kDayLabels[i].size()));
        const std::string clockPart = platform::TextMetrics::encode(std::u32string_view(rest).substr(0, kClockLength));
        return dayTexts(now)[i] + " " + clockPart;
    }
    return std::string(display);
}
