#pragma once

#include "platform/core/Clock.h"

#include <array>
#include <string>
#include <string_view>

// The day rule of the feed's times, kept in one place so that the time a post shows and the paging cursor
// made back from it always agree.
//
// A stored time "yyyy-MM-dd HH:mm:ss" shows as "今天HH:mm", "昨天HH:mm" or "前天HH:mm" when its date is
// today, yesterday or the day before, and otherwise as "yyyy-MM-dd HH:mm". Days are dates of the Gregorian
// calendar in the device's time zone: yesterday is the date before today's, also across a change to or from
// summer time (when a day has 23 or 25 hours, "now minus 24 hours" may fall two dates back or on today).
// Dates are compared as texts, so a time in the future shows its full date.
class NRTrendsTime {
public:
    // The display text of a stored time at `now`. A text shorter than "yyyy-MM-dd HH:mm" (16 characters)
    // is shown as it is.
    static std::string displayTime(std::string_view stored, platform::TimePoint now);
    // The paging cursor for a display text at `now`: "今天", "昨天" or "前天" and the clock part become that
    // date, a blank and the clock part ("2015-01-02 09:05"); any other text is returned unchanged. After
    // the prefix at most five characters (the "HH:mm") are taken.
    static std::string timeWithString(std::string_view display, platform::TimePoint now);
    // Today's date, yesterday's and the day before's as "yyyy-MM-dd", at `now` in the local time zone.
    static std::array<std::string, 3> dayTexts(platform::TimePoint now);
};
