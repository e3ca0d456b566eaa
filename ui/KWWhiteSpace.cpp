#include "ui/KWWhiteSpace.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>

using platform::TextMetrics;

bool KWWhiteSpace::isWhiteSpace(char32_t c) {
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case U'\u0085': // next line
    case U'\u00A0': // no-break space
    case U'\u1680': // ogham space mark
    case U'\u2028': // line separator
    case U'\u2029': // paragraph separator
    case U'\u202F': // narrow no-break space
    case U'\u205F': // medium mathematical space
    case U'\u3000': // ideographic (full-width) space
        return true;
    default:
        return c >= U'\u2000' && c <= U'\u200A'; // en quad .. hair space
    }
}

bool KWWhiteSpace::isBlank(std::string_view utf8) {
    const std::u32string text = TextMetrics::decode(utf8);
    return std::all_of(text.begin(), text.end(), isWhiteSpace);
}

std::string KWWhiteSpace::trimmed(std::string_view utf8) {
    const std::u32string text = TextMetrics::decode(utf8);
    const auto first = std::find_if_not(text.begin(), text.end(), isWhiteSpace);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isWhiteSpace).base();
    const auto from = std::size_t(first - text.begin());
    return TextMetrics::encode(std::u32string_view(text).substr(from, std::size_t(last - first)));
}
