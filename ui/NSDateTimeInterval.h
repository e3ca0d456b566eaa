#pragma once

#include <string>

// Durations as the album pickers show them under a video: the calendar components between now and now
// plus the interval, so whole days fall away.
class NSDateTimeInterval {
public:
    // "h:mm:ss" when the hour component is above 0, else "m:ss", of whole seconds (a part of a second does
    // not count; a negative interval counts as 0).
    static std::string timeDescriptionOfTimeInterval(double seconds);
};
