#include "platform/core/DateFormatter.h"

#include "platform/core/Context.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace platform {

namespace {

struct Token {
    char letter = 0; // 0 for literal text
    std::size_t count = 0;
    std::string literal;
};

bool isField(char c) {
    return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's' || c == 'S';
}

std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    auto addLiteral = [&tokens](char c) {
        if (tokens.empty() || tokens.back().letter != 0)
            tokens.push_back({});
        tokens.back().literal.push_back(c);
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') { // '' is a quote
                addLiteral('\'');
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] != '\'') {
                    addLiteral(pattern[j]);
                } else if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                    addLiteral('\'');
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
            continue;
        }
        if (!isField(c)) {
            addLiteral(c);
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < pattern.size() && pattern[j] == c)
            ++j;
        tokens.push_back({c, j - i, {}});
        i = j;
    }
    return tokens;
}

std::string padded(long value, std::size_t width) {
    return fmt::format("{:0{}}", value, width);
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

} // namespace

DateFormatter::DateFormatter(std::string pattern) : pattern_(std::move(pattern)) {}

std::string DateFormatter::string(TimePoint time) const {
    return format(pattern_, time);
}

std::string DateFormatter::string() const {
    return format(pattern_, Context::current().clock().now());
}

std::optional<TimePoint> DateFormatter::date(std::string_view text) const {
    return parse(pattern_, text);
}

std::string DateFormatter::formatNow(std::string_view pattern) {
    return format(pattern, Context::current().clock().now());
}

std::string DateFormatter::format(std::string_view pattern, TimePoint time) {
    // Whole milliseconds first, so that 12.3 s is not written as 12.2999...
    if (!std::isfinite(time) || std::fabs(time) > 1e14) // far outside any calendar the app shows
        return {};
    const double ms = std::floor(time * 1000.0 + 0.5);
    const double seconds = std::floor(ms / 1000.0);
    const long millis = static_cast<long>(ms - seconds * 1000.0);
    const auto clockSeconds = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&clockSeconds, &local))
        return {};

    std::string out;
    for (const Token& token : tokenize(pattern)) {
        switch (token.letter) {
        case 0:
            out += token.literal;
            break;
        case 'y': {
            const long year = local.tm_year + 1900L;
            out += token.count == 2 ? padded(year % 100, 2) : padded(year, token.count);
            break;
        }
        case 'M':
            out += padded(local.tm_mon + 1, token.count);
            break;
        case 'd':
            out += padded(local.tm_mday, token.count);
            break;
        case 'H':
            out += padded(local.tm_hour, token.count);
            break;
        case 'm':
            out += padded(local.tm_min, token.count);
            break;
        case 's':
            out += padded(local.tm_sec, token.count);
            break;
        case 'S': {
            std::string digits = padded(millis, 3);
            digits.resize(token.count, '0');
            out += digits;
            break;
        }
        default:
            break;
        }
    }
    return out;
}

namespace {

// The local calendar day of a time, as a count of days (for telling how many days lie between two).
std::optional<long> localDay(TimePoint time) {
    const auto seconds = static_cast<std::time_t>(std::floor(time));
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                              day{unsigned(local.tm_mday)}};
    return long(sys_days{date}.time_since_epoch().count());
}

} // namespace

std::string DateFormatter::styled(TimePoint time, Style date, Style timeStyle, bool relative) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!std::isfinite(time) || std::fabs(time) > 1e14)
        return {};
    const auto seconds = static_cast<std::time_t>(std::floor(time));
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return {};
    std::string datePart;
    if (date != Style::None) {
        const auto day = localDay(time);
        const auto today = localDay(Context::current().clock().now());
        const long offset = day && today ? *day - *today : 2;
        if (relative && offset >= -1 && offset <= 1)
            datePart = offset < 0 ? "Yesterday" : offset == 0 ? "Today" : "Tomorrow";
        else if (date == Style::Short)
            datePart = fmt::format("{}/{}/{:02}", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 100);
        else
            datePart = fmt::format("{} {}, {}", kMonths[local.tm_mon], local.tm_mday, local.tm_year + 1900);
    }
    std::string timePart;
    if (timeStyle != Style::None) {
        const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        const char* half = local.tm_hour < 12 ? "AM" : "PM";
        timePart = timeStyle == Style::Short
                       ? fmt::format("{}:{:02} {}", hour12, local.tm_min, half)
                       : fmt::format("{}:{:02}:{:02} {}", hour12, local.tm_min, local.tm_sec, half);
    }
    if (datePart.empty() || timePart.empty())
        return datePart + timePart;
    return datePart + ", " + timePart;
}

namespace {

struct Fields {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    double fraction = 0;
};

// The fields of a text written in the pattern; nullopt when it does not match or names no real date.
std::optional<Fields> readFields(std::string_view pattern, std::string_view text) {
    Fields f;
    auto& [year, month, day, hour, minute, second, fraction] = f;
    std::size_t at = 0;
    for (const Token& token : tokenize(pattern)) {
        if (token.letter == 0) {
            if (text.substr(at, token.literal.size()) != token.literal)
                return std::nullopt;
            at += token.literal.size();
            continue;
        }
        // A run of two or more letters reads that many digits (yyyy: four); one letter reads what is there.
        std::size_t most = token.count;
        std::size_t least = token.count;
        if (token.count == 1) {
            least = 1;
            most = token.letter == 'y' ? 4 : token.letter == 'S' ? 9 : 2;
        }
        std::size_t n = 0;
        long value = 0;
        while (n < most && at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') {
            value = value * 10 + (text[at + n] - '0');
            ++n;
        }
        if (n < least)
            return std::nullopt;
        switch (token.letter) {
        case 'y':
            year = static_cast<int>(token.count == 2 ? 2000 + value : value);
            break;
        case 'M':
            month = static_cast<int>(value);
            break;
        case 'd':
            day = static_cast<int>(value);
            break;
        case 'H':
            hour = static_cast<int>(value);
            break;
        case 'm':
            minute = static_cast<int>(value);
            break;
        case 's':
            second = static_cast<int>(value);
            break;
        case 'S':
            fraction = static_cast<double>(value) / std::pow(10.0, static_cast<double>(n));
            break;
        default:
            break;
        }
        at += n;
    }
    if (at != text.size())
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    return f;
}

} // namespace

std::optional<TimePoint> DateFormatter::parse(std::string_view pattern, std::string_view text) {
    const auto f = readFields(pattern, text);
    if (!f)
        return std::nullopt;
    std::tm local{};
    local.tm_year = f->year - 1900;
    local.tm_mon = f->month - 1;
    local.tm_mday = f->day;
    local.tm_hour = f->hour;
    local.tm_min = f->minute;
    local.tm_sec = f->second;
    local.tm_isdst = -1; // let the zone's rules say whether summer time applies
    const std::time_t seconds = std::mktime(&local);
    return static_cast<TimePoint>(seconds) + f->fraction;
}

std::optional<TimePoint> DateFormatter::parseAtOffset(std::string_view pattern, std::string_view text,
                                                      int utcOffsetSeconds) {
    const auto f = readFields(pattern, text);
    if (!f)
        return std::nullopt;
    using namespace std::chrono;
    const sys_days date{year{f->year} / month{unsigned(f->month)} / day{unsigned(f->day)}};
    const long long seconds =
        date.time_since_epoch().count() * 86400LL + f->hour * 3600LL + f->minute * 60LL + f->second - utcOffsetSeconds;
    return static_cast<TimePoint>(seconds) + f->fraction;
}

} // namespace platform
