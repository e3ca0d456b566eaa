#pragma once

#include <nlohmann/json.hpp>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Reading and making the records the demo server keeps (DemoFeed, DemoNotices, DemoHomework, ...).
// Thread rules: none.
class DemoRecords {
public:
    // {"state": "0"}.
    static const nlohmann::json& refused();
    // Stands for the server's HTML error page (HTTP 500) where a JSON reply would be: the demo server sends
    // that page in its place.
    static const nlohmann::json& errorPage();
    static bool isErrorPage(const nlohmann::json& reply);
    // A member as text: a string as is, an integer in decimal, anything else (or nothing) "".
    static std::string text(const nlohmann::json& object, const char* key);
    // The items of a comma-separated text, without empty ones (a list of ids may end with ",").
    static std::vector<std::string> items(const std::string& joined);
    // The time `minutesAgo` before the demo's clock (DemoClock), in a strftime format ("yyyy-MM-dd HH:mm:ss" by
    // default), as the platform's servers write their times: in China time (UTC+8, which keeps no summer time),
    // whatever the zone of the machine the demo runs on.
    static std::string serverTime(double minutesAgo, const char* format = "%Y-%m-%d %H:%M:%S");
    static constexpr std::time_t kServerUtcOffsetSeconds = 8 * 3600;
    // A text member starting with "/" (a path on the demo server) becomes an address under `base`.
    static void expand(nlohmann::json& object, const char* key, const std::string& base);
    // The table's users by numeric id: the "name" of each one's "myinfo" (the account where it has none).
    static std::map<std::string, std::string> userNames(const nlohmann::json& users);
    // The names of the ids (a list of texts) joined with ","; an id nobody has stands for itself.
    static std::string names(const std::map<std::string, std::string>& byId, const nlohmann::json& ids);
};
