#pragma once

#include "platform/core/Clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Dates as text in the local time zone, with the pattern letters the app uses:
//   yyyy year (yy: its last two digits), MM month, dd day, HH hour (00-23), mm minute, ss second
//   (one letter: no leading zero), S... the fraction of the second, one digit per letter
//   ("SSSS" after 12.3456 s gives "3450": milliseconds, then zeros).
// Any other character is copied as it stands; text between single quotes is copied without the quotes
// ('' is a quote). Without a time, the current context's clock gives it.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern = "yyyy-MM-dd HH:mm:ss");

    const std::string& dateFormat() const { return pattern_; }
    void setDateFormat(std::string pattern) { pattern_ = std::move(pattern); }

    std::string string(TimePoint time) const;
    std::string string() const; // now, on the current context's clock
    // Reads a text written in the pattern (numeric fields and literals only; "yyyy-MM-dd HH:mm:ss" and
    // the like). nullopt when the text does not match or names no real date (2024-02-30). Fields the
    // pattern lacks default to 1970-01-01 00:00:00.
    std::optional<TimePoint> date(std::string_view text) const;

    static std::string format(std::string_view pattern, TimePoint time);
    static std::string formatNow(std::string_view pattern);
    static std::optional<TimePoint> parse(std::string_view pattern, std::string_view text);
    // The same for a text written in a fixed zone `utcOffsetSeconds` east of UTC, whatever the local one.
    static std::optional<TimePoint> parseAtOffset(std::string_view pattern, std::string_view text,
                                                  int utcOffsetSeconds);

    // The platform's styles, in its one locale (English, United States): a Short date "12/5/25", a Medium
    // one "Dec 5, 2025"; a Short time "5:07 PM" (a Medium one adds the seconds). With `relative`, a date on
    // the day before, of or after today (on the current context's clock) reads "Yesterday", "Today" or
    // "Tomorrow". Date and time are joined with ", "; Style::None leaves its part out.
    enum class Style { None, Short, Medium };
    static std::string styled(TimePoint time, Style date, Style timeStyle, bool relative = false);

private:
    std::string pattern_;
};

} // namespace platform
