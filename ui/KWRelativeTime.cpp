#include "ui/KWRelativeTime.h"

#include "platform/core/DateFormatter.h"

#include <fmt/format.h>

#include <cmath>

std::string KWRelativeTime::compareCurrentTime(platform::TimePoint date, platform::TimePoint now) {
    const double elapsed = now - date;
    if (!(elapsed >= 60)) // also a date in the future, or one that is not a number
        return "刚刚";
    const auto minutes = static_cast<long long>(std::floor(elapsed / 60));
    if (minutes < 60)
        return fmt::format("{}分前", minutes);
    if (minutes < 24 * 60)
        return fmt::format("{}小时前", minutes / 60);
    if (minutes < 3 * 24 * 60)
        return fmt::format("{}天前", minutes / (24 * 60));
    return platform::DateFormatter::format("MM月dd HH:mm", date);
}
