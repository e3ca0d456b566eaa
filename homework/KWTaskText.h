#pragma once

#include <string>

// Text helpers of the homework screens, safe on short and empty texts.
class KWTaskText {
public:
    // The characters (not bytes) from `from` up to `to`, as many as the text has: "" when it is shorter.
    static std::string characters(const std::string& text, std::size_t from, std::size_t to);
};
