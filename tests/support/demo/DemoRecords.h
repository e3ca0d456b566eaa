#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Reading and making the records the demo server keeps (DemoFeed, DemoNotices, DemoHomework, ...).
// Thread rules: none.
class DemoRecords {
public:
    // {"state": "0"}.
    static const nlohmann::json& refused();
    // A member as text: a string as is, an integer in decimal, anything else (or nothing) "".
    static std::string text(const nlohmann::json& object, const char* key);
    // The items of a comma-separated text, without empty ones (a list of ids may end with ",").
    static std::vector<std::string> items(const std::string& joined);
    // The local time `minutesAgo` before now, in a strftime format ("yyyy-MM-dd HH:mm:ss" by default).
    static std::string localTime(double minutesAgo, const char* format = "%Y-%m-%d %H:%M:%S");
    // A text member starting with "/" (a path on the demo server) becomes an address under `base`.
    static void expand(nlohmann::json& object, const char* key, const std::string& base);
};
