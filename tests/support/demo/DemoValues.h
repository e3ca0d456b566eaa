#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The reading rules and values the demo server's subsystems share.
struct DemoValues {
    // {"state": "0"}: the request is refused.
    static const nlohmann::json& refused();
    // A member as text: a string as it is, an integer in decimal; "" for anything else or a missing key.
    static std::string text(const nlohmann::json& object, const char* key);
    // The local time `minutesAgo` before now, in a strftime format ("yyyy-MM-dd HH:mm:ss" by default).
    static std::string localTime(double minutesAgo, const char* format = "%Y-%m-%d %H:%M:%S");
};
