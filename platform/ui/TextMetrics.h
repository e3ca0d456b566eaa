#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Deterministic text measuring, shared by layout code and tests. A line is 1.193 times the font size
// high (14 gives 16.702). A CJK or full-width character is one em wide; printable ASCII uses the
// Helvetica advance widths (regular or bold); other characters are half an em. Word wrapping breaks
// Latin text at spaces (a word longer than the line is broken by character) and between any two CJK
// characters; character wrapping breaks anywhere. "\n" always starts a new line. Spaces at the end of
// a wrapped line take no width. Clip and the truncating modes wrap like word wrapping; the line limit
// cuts what does not fit.
class TextMetrics {
public:
    static constexpr double unlimited = std::numeric_limits<double>::infinity();

    static double lineHeight(const Font& font) { return font.lineHeight(); }
    // The advance width of one character.
    static double advance(char32_t c, const Font& font);
    // The width of the text on one line (line breaks ignored).
    static double width(std::string_view utf8, const Font& font);
    // The text broken into lines within maxWidth.
    static std::vector<std::string> lines(std::string_view utf8, const Font& font, double maxWidth = unlimited,
                                          LineBreakMode mode = LineBreakMode::WordWrap);
    // {width of the widest line, height of all lines}; at most maxLines lines (0: no limit) and as many
    // whole lines as fit in maxHeight (at least one). An empty text measures zero.
    static Size measure(std::string_view utf8, const Font& font, double maxWidth = unlimited,
                        LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0, double maxHeight = unlimited);

    // Characters broken into lines on this thread so far: a test or benchmark bounds a screen's layout
    // work with it.
    static std::uint64_t laidOutCharacters();

    // CJK ideographs, kana, hangul, CJK punctuation and full-width forms.
    static bool isWide(char32_t c);
    // The text's characters (invalid UTF-8 bytes read as U+FFFD).
    static std::u32string decode(std::string_view utf8);
    static std::string encode(std::u32string_view text);
};

} // namespace platform
