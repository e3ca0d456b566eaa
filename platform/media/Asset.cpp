#include "platform/media/Asset.h"

#include "platform/media/ImageCodec.h"
#include "platform/media/VideoExport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

Asset::Clock::time_point dateOf(const std::filesystem::path& file) {
    std::filesystem::path sidecar = file;
    sidecar += ".date";
    long long seconds = 0;
    if (std::ifstream in(sidecar); in >> seconds)
        return Asset::Clock::time_point(std::chrono::seconds(seconds));
    std::error_code ec;
    auto modified = std::filesystem::last_write_time(file, ec);
    if (ec)
        return {};
    // g++ 12 has no clock_cast: carry the offset between the two clocks over by hand.
    const auto sinceNow = modified - std::filesystem::file_time_type::clock::now();
    return Asset::Clock::now() + std::chrono::duration_cast<Asset::Clock::duration>(sinceNow);
}

} // namespace

Asset::Asset(std::filesystem::path file, Type type, Clock::time_point date, double duration)
    : file_(std::move(file)), type_(type), date_(date), duration_(duration) {}

bool Asset::isPictureFile(const std::filesystem::path& file) {
    const std::string ext = lowerExtension(file);
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif" || ext == ".bmp";
}

bool Asset::isVideoFile(const std::filesystem::path& file) {
    const std::string ext = lowerExtension(file);
    return ext == ".mp4" || ext == ".mov" || ext == ".m4v";
}

std::shared_ptr<Asset> Asset::fromFile(const std::filesystem::path& file) {
    if (isPictureFile(file))
        return std::make_shared<Asset>(file, Type::Photo, dateOf(file), 0.0);
    if (isVideoFile(file))
        return std::make_shared<Asset>(file, Type::Video, dateOf(file), VideoExport::duration(file).value_or(0.0));
    return nullptr;
}

std::string Asset::url() const {
    return "assets-library://" + file_.parent_path().filename().string() + "/" + name();
}

std::shared_ptr<Image> Asset::picture(int maxWidth, int maxHeight, bool square, double scale) const {
    if (isPhoto()) {
        auto bytes = ImageCodec::thumbnailData(file_, maxWidth, maxHeight, square, 0.9);
        return bytes.empty() ? nullptr : Image::fromData(std::move(bytes), scale);
    }
    auto still = VideoExport::still(file_, 0, square ? 4096 : maxWidth, square ? 4096 : maxHeight);
    if (!still || !square)
        return still;
    auto bytes = ImageCodec::thumbnailData(*still->data(), maxWidth, maxHeight, true, 0.9);
    return bytes.empty() ? nullptr : Image::fromData(std::move(bytes), scale);
}

std::shared_ptr<Image> Asset::thumbnail() const {
    return picture(kThumbnailPixels, kThumbnailPixels, true, 2);
}

std::shared_ptr<Image> Asset::fullScreenImage() const {
    return picture(kFullScreenWidth, kFullScreenHeight, false, 1);
}

std::shared_ptr<Image> Asset::scaledImage(int maxPixels) const {
    return picture(maxPixels, maxPixels, false, 1);
}

} // namespace platform
