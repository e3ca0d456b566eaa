#pragma once

#include <string>
#include <string_view>

// White space as the platform's character set has it: the Unicode space separators (the full-width space
// U+3000, the no-break and thin spaces among them), the tab, and the line ends. Every check of a typed
// text for "nothing but white space" goes through here, so a text of full-width spaces counts as blank
// on every screen alike.
// Thread rules: none (plain functions).
class KWWhiteSpace {
public:
    static bool isWhiteSpace(char32_t c);
    // True for an empty text and for one of white space only.
    static bool isBlank(std::string_view utf8);
    // The text without the white space at either end.
    static std::string trimmed(std::string_view utf8);
};
