#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Image;
class View;
} // namespace platform

// Small drawing helpers many screens share.
class KWCommonMethod {
public:
    // A 1 x 1 pixel picture filled with the colour (scale 1): a button's pressed background.
    static std::shared_ptr<platform::Image> pureImageFromColor(const platform::Color& color);
    // Border colour, width and corner radius of the view's layer; its contents are clipped to its bounds.
    static void addBorder(platform::View& view, double width, const platform::Color& color, double radius);
};

// Decimal text of an integer ("%ld").
std::string KWStringFromInteger(std::int64_t value);
// Reads a hexadecimal number from the text, skipping "#" characters, and returns the opaque colour whose
// red, green and blue are its bits 16-23, 8-15 and 0-7. A text without hexadecimal digits gives black.
platform::Color KWColorFromHexString(std::string_view text);
// The screens' colour parser ("#474747", "0x474747", " 474747 "): red, green and blue as hexadecimal
// pairs after an optional "0X" and "#"; anything not six characters long then gives the clear colour, and
// a pair that is not hexadecimal reads as 0.
platform::Color KWColorWithHexString(std::string_view text);
