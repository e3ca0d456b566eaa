#include "platform/media/Asset.h"

#include "platform/core/RegularFile.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/VideoExport.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

namespace platform {

namespace {

Asset::Clock::time_point dateOf(const std::filesystem::path& file) {
    if (const auto date = Asset::sidecarDate(file))
        return *date;
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? Asset::dateOfTime(status.st_mtim) : Asset::Clock::time_point{};
}

} // namespace

Asset::Asset(std::filesystem::path file, Type type, Clock::time_point date, double duration)
    : file_(std::move(file)), type_(type), date_(date), duration_(duration) {
    std::call_once(dateRead_, [] {});
    std::call_once(durationRead_, [] {});
}

Asset::Asset(std::filesystem::path file, Type type, Clock::time_point date)
    : file_(std::move(file)), type_(type), date_(date) {
    std::call_once(dateRead_, [] {});
}

Asset::Asset(std::filesystem::path file, Type type) : file_(std::move(file)), type_(type) {}

std::optional<Asset::Clock::time_point> Asset::sidecarDate(const std::filesystem::path& file) {
    std::filesystem::path sidecar = file;
    sidecar += ".date";
    // Only a regular file of a few bytes: a FIFO there would hold the reader until something wrote to it.
    const auto text = RegularFile::readAll(sidecar, 64);
    long long seconds = 0;
    if (std::istringstream in(text.value_or("")); !text || !(in >> seconds))
        return std::nullopt;
    // A date the clock cannot hold (its ticks are finer than seconds, so about 292 years either side of
    // 1970 for nanoseconds) is no date: the file's own time is taken instead.
    using Limits = std::numeric_limits<Clock::rep>;
    constexpr auto ticks = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
    if (seconds > Limits::max() / ticks || seconds < Limits::min() / ticks)
        return std::nullopt;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds)));
}

Asset::Clock::time_point Asset::dateOfTime(const struct timespec& modified) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(modified.tv_sec) +
                                                                         std::chrono::nanoseconds(modified.tv_nsec)));
}

Asset::Clock::time_point Asset::date() const {
    std::call_once(dateRead_, [this] { date_ = dateOf(file_); });
    return date_;
}

double Asset::duration() const {
    std::call_once(durationRead_, [this] {
        if (type_ == Type::Video)
            duration_ = VideoExport::duration(file_).value_or(0.0);
    });
    return duration_;
}

std::string_view Asset::nameOf(const std::filesystem::path& file) {
    const std::string_view text = file.native();
    const auto slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::optional<Asset::Type> Asset::typeOfName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string ext(fileName.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif" || ext == ".bmp")
        return Type::Photo;
    if (ext == ".mp4" || ext == ".mov" || ext == ".m4v")
        return Type::Video;
    return std::nullopt;
}

bool Asset::isPictureFile(const std::filesystem::path& file) {
    return typeOfName(nameOf(file)) == Type::Photo;
}

bool Asset::isVideoFile(const std::filesystem::path& file) {
    return typeOfName(nameOf(file)) == Type::Video;
}

std::shared_ptr<Asset> Asset::fromFile(std::filesystem::path file) {
    const auto type = typeOfName(nameOf(file));
    return type ? std::make_shared<Asset>(std::move(file), *type) : nullptr;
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
