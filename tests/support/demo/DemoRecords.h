#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Reading and making the records the demo server keeps (DemoFeed, DemoNotices).
// Thread rules: none.
class DemoRecords {
public:
    // {"state": "0"}.
    static const nlohmann::json& refused();
    // A member as text: a string as is, an integer in decimal, anything else (or nothing) "".
    static std::string text(const nlohmann::json& object, const char* key);
    // "yyyy-MM-dd HH:mm:ss" in local time, `minutesAgo` before now.
    static std::string localTime(double minutesAgo);
};
