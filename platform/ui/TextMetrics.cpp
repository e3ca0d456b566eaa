#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace platform {

namespace {

// Helvetica and Helvetica-Bold advance widths (1/1000 em) for ASCII 32..126, from the fonts' public
// AFM metrics (quotesingle and grave for 39 and 96, as ASCII text shows them).
constexpr int kRegular[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' .. '/'
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // '0' .. '?'
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // '@' .. 'O'
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // 'P' .. '_'
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // '`' .. 'o'
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,      // 'p' .. '~'
};
constexpr int kBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' .. '/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, // '0' .. '?'
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778, // '@' .. 'O'
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556, // 'P' .. '_'
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611, // '`' .. 'o'
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,      // 'p' .. '~'
};

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

thread_local std::uint64_t laidOut = 0;

// The character at byte `i` of the text and, in `length`, its bytes: an invalid byte reads as U+FFFD, one
// byte long.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    length = 1;
    if (len == 0 || i + len > s.size())
        return 0xFFFD;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb >> 6) != 2)
            return 0xFFFD;
        c = (c << 6) | (cb & 0x3F);
    }
    length = len;
    return c;
}

// One paragraph (no "\n") broken into lines: `line` gets each one's bytes, trailing spaces dropped, and returns
// false to stop. Returns false when stopped. The text is read in place, a character at a time: a long text
// costs no decoded copy of itself.
template <class Line>
bool wrapParagraph(std::string_view text, const Font& font, double maxWidth, bool byWord, Line& line) {
    if (text.empty())
        return line(text);
    // A tiny slack keeps a line whose width equals the limit from wrapping through rounding.
    const double limit = maxWidth + 1e-9;
    std::size_t start = 0;
    while (start < text.size()) {
        double w = 0;
        std::size_t i = start;
        std::size_t characters = 0;
        std::size_t lastBreak = std::string::npos; // byte where the next line may start
        std::size_t charactersToBreak = 0;
        const auto breakHere = [&] {
            lastBreak = i;
            charactersToBreak = characters;
        };
        while (i < text.size()) {
            std::size_t length = 0;
            const char32_t c = decodeAt(text, i, length);
            const double a = TextMetrics::advance(c, font);
            if (isSpace(c)) {
                // Spaces may hang past the edge; a break after them is allowed.
                w += a;
                i += length;
                ++characters;
                breakHere();
                continue;
            }
            if (w + a > limit && i > start)
                break;
            const bool wide = byWord && TextMetrics::isWide(c);
            if (wide && i > start)
                breakHere(); // a break is allowed before a CJK character
            w += a;
            i += length;
            ++characters;
            if (wide)
                breakHere(); // and after it
        }
        std::size_t end = i;
        if (i < text.size() && byWord && lastBreak != std::string::npos && lastBreak > start) {
            end = lastBreak;
            characters = charactersToBreak;
        }
        // Spaces are single bytes, never part of another character's bytes.
        std::size_t trimmed = end;
        while (trimmed > start && isSpace(static_cast<unsigned char>(text[trimmed - 1])))
            --trimmed;
        laidOut += characters;
        if (!line(text.substr(start, trimmed - start)))
            return false;
        start = end; // spaces hang at the end of a line, so the next one starts with a character
    }
    return true;
}

// The text broken into lines, one by one, without copying them: `line` as for wrapParagraph.
template <class Line>
void forEachLine(std::string_view text, const Font& font, double maxWidth, LineBreakMode mode, Line line) {
    const bool byWord = mode != LineBreakMode::CharWrap;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r')
            para.remove_suffix(1);
        if (!wrapParagraph(para, font, maxWidth, byWord, line) || nl == std::string_view::npos)
            return;
        start = nl + 1;
    }
}

double lineWidth(std::string_view line, const Font& font) {
    double w = 0;
    for (std::size_t i = 0, length = 0; i < line.size(); i += length)
        w += TextMetrics::advance(decodeAt(line, i, length), font);
    return w;
}

} // namespace

bool TextMetrics::isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) ||                                   // hangul jamo
           (c >= 0x2E80 && c <= 0x303E) ||                                   // CJK radicals, punctuation
           (c >= 0x3041 && c <= 0x33FF) ||                                   // kana, CJK compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||                                   // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||                                   // CJK unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||                                   // Yi
           (c >= 0xAC00 && c <= 0xD7A3) ||                                   // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||                                   // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||                                   // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF60) ||                                   // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6) ||                                   // full-width signs
           (c >= 0x1F300 && c <= 0x1F64F) ||                                 // pictographs and emoticons
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B..
}

double TextMetrics::advance(char32_t c, const Font& font) {
    if (c >= 32 && c <= 126)
        return (font.bold ? kBold : kRegular)[c - 32] * font.size / 1000.0;
    if (c == U'\t')
        return (font.bold ? kBold : kRegular)[0] * font.size / 1000.0;
    if (c < 32 || c == 0x200B || c == 0xFEFF)
        return 0; // control characters and zero-width marks
    if (isWide(c))
        return font.size;
    return font.size / 2;
}

double TextMetrics::width(std::string_view utf8, const Font& font) {
    return lineWidth(utf8, font);
}

std::vector<std::string> TextMetrics::lines(std::string_view utf8, const Font& font, double maxWidth,
                                            LineBreakMode mode) {
    std::vector<std::string> out;
    if (utf8.empty())
        return out;
    // Each line as its characters read: an invalid byte shows as U+FFFD.
    forEachLine(utf8, font, maxWidth > 0 ? maxWidth : unlimited, mode, [&](std::string_view line) {
        out.push_back(encode(decode(line)));
        return true;
    });
    return out;
}

Size TextMetrics::measure(std::string_view utf8, const Font& font, double maxWidth, LineBreakMode mode, int maxLines,
                          double maxHeight) {
    if (utf8.empty())
        return {};
    // Only the lines that count are laid out: a long text measured to a few lines stops there.
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    if (maxLines > 0)
        limit = std::size_t(maxLines);
    const double lh = font.lineHeight();
    if (std::isfinite(maxHeight) && lh > 0)
        limit = std::min(limit, std::size_t(std::max(1.0, std::floor(maxHeight / lh + 1e-9))));
    std::size_t count = 0;
    double w = 0;
    forEachLine(utf8, font, maxWidth > 0 ? maxWidth : unlimited, mode, [&](std::string_view line) {
        w = std::max(w, lineWidth(line, font));
        return ++count < limit;
    });
    if (std::isfinite(maxWidth) && maxWidth > 0)
        w = std::min(w, maxWidth);
    return {w, lh * double(count)};
}

std::uint64_t TextMetrics::laidOutCharacters() {
    return laidOut;
}

std::u32string TextMetrics::decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0, length = 0; i < s.size(); i += length)
        out.push_back(decodeAt(s, i, length));
    return out;
}

std::string TextMetrics::encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace platform
