#include "tests/support/TestBmp.h"

#include <cstddef>

std::vector<std::uint8_t> TestBmp::bytes() const {
    const std::uint32_t stride = (std::uint32_t(width) * std::uint32_t(bits) + 31) / 32 * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    const auto little = [&](std::uint32_t v, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    little(54 + stride * std::uint32_t(height), 4);
    little(0, 4);
    little(54, 4);
    little(40, 4);
    little(std::uint32_t(width), 4);
    little(std::uint32_t(topDown ? -height : height), 4);
    little(1, 2);
    little(std::uint32_t(bits), 2);
    little(compression, 4);
    little(0, 4 * 5);
    if (headersOnly)
        return out;
    const std::size_t pixel = std::size_t(bits) / 8;
    for (int row = 0; row < height; ++row) {
        const bool top = topDown ? row == 0 : row == height - 1;
        std::vector<std::uint8_t> line(stride, 0);
        if (pixel >= 3)
            for (int x = 0; x < width; ++x) {
                auto* at = line.data() + std::size_t(x) * pixel;
                at[0] = top ? 0 : 255; // blue
                at[2] = top ? 255 : 0; // red
                if (pixel == 4)
                    at[3] = 0x80;
            }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}
