#pragma once

#include <string>
#include <vector>

// The lists notices keep in one text: likers' names joined with ",", a date's parts joined with "-".
// Thread rules: none.
class NoticeNames {
public:
    // The parts between the separators, empty ones included: "" is one empty part.
    static std::vector<std::string> split(const std::string& text, char separator);
};
