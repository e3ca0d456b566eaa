#include "platform/ui/Geometry.h"

#include <fmt/format.h>

namespace platform {

std::string Color::hex() const {
    auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    if (c(a) == 255)
        return fmt::format("#{:02X}{:02X}{:02X}", c(r), c(g), c(b));
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c(r), c(g), c(b), c(a));
}

std::string formatNumber(double v) {
    if (!std::isfinite(v))
        return fmt::format("{}", v);
    std::string text = fmt::format("{:.2f}", v);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string formatRect(const Rect& r) {
    return fmt::format("({},{},{},{})", formatNumber(r.x()), formatNumber(r.y()), formatNumber(r.width()),
                       formatNumber(r.height()));
}

std::string formatTransform(const AffineTransform& t) {
    if (t.isIdentity())
        return {};
    return fmt::format("transform=({},{},{},{},{},{})", formatNumber(t.a), formatNumber(t.b), formatNumber(t.c),
                       formatNumber(t.d), formatNumber(t.tx), formatNumber(t.ty));
}

double Font::lineHeight() const {
    return size * 1.193;
}

} // namespace platform
