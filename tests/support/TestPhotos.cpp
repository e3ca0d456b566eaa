#include "tests/support/TestPhotos.h"

#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"

#include <fstream>
#include <map>
#include <mutex>
#include <utility>

void writeBluePhoto(const std::filesystem::path& path, platform::Size size) {
    static std::mutex mutex;
    static std::map<std::pair<double, double>, platform::ImageCodec::Bytes> encoded;
    std::lock_guard lock(mutex);
    auto [it, added] = encoded.try_emplace({size.width, size.height});
    if (added)
        it->second = platform::ImageCodec::jpegData(*platform::Image::fromColor(platform::Color::blue(), size), 0.9);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(it->second.data()), std::streamsize(it->second.size()));
}

std::vector<int> quantisationSteps(const std::string& jpeg) {
    std::vector<int> steps;
    for (std::size_t i = 2; i + 4 <= jpeg.size();) {
        if (std::uint8_t(jpeg[i]) != 0xFF)
            break;
        const int marker = std::uint8_t(jpeg[i + 1]);
        const std::size_t length = std::size_t(std::uint8_t(jpeg[i + 2])) << 8 | std::uint8_t(jpeg[i + 3]);
        if (marker == 0xDA) // the picture data follows
            break;
        if (marker == 0xDB)
            for (std::size_t t = i + 4; t + 65 <= i + 2 + length && t + 65 <= jpeg.size(); t += 65)
                for (std::size_t k = 1; k <= 64; ++k)
                    steps.push_back(std::uint8_t(jpeg[t + k]));
        i += 2 + length;
    }
    return steps;
}
