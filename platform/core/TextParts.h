#pragma once

#include <string>
#include <vector>

namespace platform {

// A text taken apart at a separator, as the platform's strings split: every part between two separators,
// empty ones included, so "" gives one empty part and "a," gives "a" and "". Thread rules: none.
class TextParts {
public:
    static std::vector<std::string> split(const std::string& text, char separator);
};

} // namespace platform
