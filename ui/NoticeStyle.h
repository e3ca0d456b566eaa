#pragma once

#include "platform/ui/Geometry.h"

// The look the notice screens share: the author's name in bold blue, light grey for the small texts,
// thin grey separators.
struct NoticeStyle {
    static constexpr platform::Color kNameColor = platform::Color::fromRGB255(69, 92, 139);
    static constexpr platform::Font kNameFont = platform::Font::boldSystem(17);
    static constexpr platform::Color kSeparatorColor = platform::Color::fromRGB255(230, 230, 230);
    static constexpr platform::Font kDayFont = platform::Font::boldSystem(23);
    // The day and the month of a notice's date.
    static constexpr platform::Rect kDayFrame{10, 5, 49, 32};
    static constexpr platform::Rect kMonthFrame{10, 35, 49, 21};
};
