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
