#pragma once

#include <nlohmann/json.hpp>

#include <string>

// How the demo server's stores read and write the texts of their records.
class DemoText {
  public:
    // A member as text: a string as is, an integer as its digits, anything else (or missing) "".
    static std::string text(const nlohmann::json& object, const char* key);
    // "yyyy-MM-dd HH:mm:ss" in local time, `minutesAgo` before now.
    static std::string localTime(double minutesAgo);
    // A text member starting with "/" (a path on the demo server) becomes an address under `base`.
    static void expand(nlohmann::json& object, const char* key, const std::string& base);
};
