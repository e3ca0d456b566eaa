#pragma once

#include "platform/core/Clock.h"

#include <string>

// How long ago a time was, as the micro-education list heads its articles: "刚刚" under a minute (a time
// in the future too), "N分前" under an hour, "N小时前" under a day, "N天前" under three days (only 1 or 2),
// and from three days on the date itself, "MM月dd HH:mm" in the device's time zone. Whole minutes, hours
// and days, the fraction dropped.
class KWRelativeTime {
public:
    static std::string compareCurrentTime(platform::TimePoint date, platform::TimePoint now);
};
