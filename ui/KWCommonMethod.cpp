#include "ui/KWCommonMethod.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "ui/KWWhiteSpace.h"

#include <algorithm>
#include <cctype>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A two-character hexadecimal pair; a pair that is not hexadecimal reads as 0.
int hexPair(std::string_view pair) {
    const int high = hexDigit(pair[0]);
    const int low = hexDigit(pair[1]);
    return high < 0 || low < 0 ? 0 : high * 16 + low;
}

} // namespace

std::shared_ptr<platform::Image> KWCommonMethod::pureImageFromColor(const platform::Color& color) {
    return platform::Image::fromColor(color, {1, 1}, 1);
}

void KWCommonMethod::addBorder(platform::View& view, double width, const platform::Color& color, double radius) {
    view.layer().borderColor = color;
    view.layer().borderWidth = width;
    view.layer().cornerRadius = radius;
    view.setClipsToBounds(true);
}

std::string KWStringFromInteger(std::int64_t value) {
    return std::to_string(value);
}

platform::Color KWColorFromHexString(std::string_view text) {
    // A hexadecimal scanner that skips "#": leading "#" characters, an optional "0x", then the longest run
    // of hexadecimal digits; a number past 32 bits reads as the largest one, as the scanner clamps it.
    std::size_t i = 0;
    while (i < text.size() && text[i] == '#')
        ++i;
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    for (int digit; i < text.size() && (digit = hexDigit(text[i])) >= 0; ++i)
        value = std::min<std::uint64_t>((value << 4) | std::uint64_t(digit), 0xFFFFFFFFull);
    return platform::Color::fromHex(std::uint32_t(value) & 0xFFFFFF);
}

platform::Color KWColorWithHexString(std::string_view text) {
    std::string s = KWWhiteSpace::trimmed(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (s.size() < 6)
        return platform::Color::clear();
    if (s.rfind("0X", 0) == 0)
        s.erase(0, 2);
    if (s.rfind("#", 0) == 0)
        s.erase(0, 1);
    if (s.size() != 6)
        return platform::Color::clear();
    return platform::Color::fromRGB255(hexPair(s.substr(0, 2)), hexPair(s.substr(2, 2)), hexPair(s.substr(4, 2)));
}
