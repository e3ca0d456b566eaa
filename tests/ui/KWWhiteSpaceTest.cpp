#include "ui/KWWhiteSpace.h"

#include <gtest/gtest.h>

namespace {

// White space is the platform's set: the Unicode space separators, the tab and the line ends.
TEST(KWWhiteSpace, BlankTextsHoldNothingButWhiteSpace) {
    struct Case {
        const char* what;
        const char* text;
        bool blank;
    } cases[] = {
        {"empty", "", true},
        {"blanks, tabs and line ends", " \t\r\n\v\f ", true},
        {"full-width space", "\u3000", true},
        {"full-width spaces around a blank", "\u3000 \u3000", true},
        {"no-break space", "\u00A0", true},
        {"en quad to hair space", "\u2000\u2005\u200A", true},
        {"narrow no-break and medium mathematical spaces", "\u202F\u205F", true},
        {"ogham space mark", "\u1680", true},
        {"next line, line and paragraph separators", "\u0085\u2028\u2029", true},
        {"a letter among spaces", " \u3000a\u3000 ", false},
        {"a CJK character", "\u3000字", false},
        {"zero-width space is not a space", "\u200B", false},
        {"word joiner is not a space", "\u2060", false},
        {"a full-width letter", "\uFF41", false},
        {"a byte that is not UTF-8", " \xff ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWWhiteSpace::isBlank(c.text), c.blank) << c.what;
}

TEST(KWWhiteSpace, TrimmingTakesWhiteSpaceOffBothEndsOnly) {
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"", ""},
        {"\u3000 \t", ""},
        {"\u3000通知\u3000", "通知"},
        {" \u00A0a b\u2003\n", "a b"},
        {"a\u3000b", "a\u3000b"},
        {"\u200Bx", "\u200Bx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWWhiteSpace::trimmed(c.text), c.trimmed) << c.text;
}

} // namespace
