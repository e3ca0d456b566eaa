#include "platform/ui/Geometry.h"

#include <fmt/format.h>

namespace platform {

std::string Color::hex() const {
    auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    if (c(a) == 255)
        return fmt::format("#{:02X}{:02X}{:02X}", c(r), c(g), c(b));
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c(r), c(g), c(b), c(a));
}

double Font::lineHeight() const {
    return size * 1.193;
}

} // namespace platform
