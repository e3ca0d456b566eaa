#include "ui/NSDateTimeInterval.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

std::string NSDateTimeInterval::timeDescriptionOfTimeInterval(double seconds) {
    // Calendar components count whole seconds only: 1.96 s is 0:01.
    const long total = long(std::floor(std::max(0.0, seconds)));
    const long hours = (total / 3600) % 24, minutes = (total / 60) % 60, secs = total % 60;
    return hours > 0 ? fmt::format("{}:{:02}:{:02}", hours, minutes, secs) : fmt::format("{}:{:02}", minutes, secs);
}
