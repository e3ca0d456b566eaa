#pragma once

#include <string>
#include <vector>

// Text helpers of the homework screens, safe on short and empty texts.
class KWTaskText {
public:
    // The parts between `separator`s, as the platform splits: "" gives one empty part, "a," gives "a" and "".
    static std::vector<std::string> split(const std::string& text, char separator = ',');
    // The characters (not bytes) from `from` up to `to`, as many as the text has: "" when it is shorter.
    static std::string characters(const std::string& text, std::size_t from, std::size_t to);
};
