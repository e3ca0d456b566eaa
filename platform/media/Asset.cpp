/*
 * Models one library file as a lazily read asset. Its type comes from the file name's extension
 * alone, while its date (sidecar, else modification time), a video's length and its pictures are
 * read from disk only when asked for. Date and length are cached through readOnce, one atomic flag
 * per value behind a shared mutex. Each picture request funnels into picture(), which uses the
 * image codec for a photo and a video's first still otherwise.
 */
#include "platform/media/Asset.h"

#include "platform/core/RegularFile.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ThumbnailStore.h"
#include "platform/media/VideoExport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace platform {

namespace {

// The whole seconds since 1970 the clock can hold: its ticks are finer than seconds (about 292 years either
// side of 1970 for nanoseconds), so a time past them would overflow.
using Ticks = std::numeric_limits<Asset::Clock::rep>;
// For a 64-bit nanosecond count this is 1,000,000,000 ticks a second, making kLatestSecond
// 9,223,372,036; integer division truncates toward zero, so both bounds are whole seconds that
// still fit.
constexpr auto kTicksPerSecond = std::chrono::duration_cast<Asset::Clock::duration>(std::chrono::seconds(1)).count();
constexpr long long kLatestSecond = Ticks::max() / kTicksPerSecond;
constexpr long long kEarliestSecond = Ticks::min() / kTicksPerSecond;

// The sidecar wins over the file's own time; when stat fails too, the clock's epoch is the date.
Asset::Clock::time_point dateOf(const std::filesystem::path& file) {
    if (const auto date = Asset::sidecarDate(file))
        return *date;
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? Asset::dateOfTime(status.st_mtim) : Asset::Clock::time_point{};
}

} // namespace

Asset::Asset(std::filesystem::path file, Type type, Clock::time_point date, double duration)
    : file_(std::move(file)), type_(type), dateRead_(true), date_(date), durationRead_(true), duration_(duration) {}

Asset::Asset(std::filesystem::path file, Type type, Clock::time_point date, std::shared_ptr<ThumbnailStore> thumbnails)
    : file_(std::move(file)), type_(type), thumbnails_(std::move(thumbnails)), dateRead_(true), date_(date) {}

Asset::Asset(std::filesystem::path file, Type type) : file_(std::move(file)), type_(type) {}

std::optional<Asset::Clock::time_point> Asset::sidecarDate(const std::filesystem::path& file) {
    std::filesystem::path sidecar = file;
    sidecar += ".date";
    // Only a regular file of a few bytes: a FIFO there would hold the reader until something wrote to it.
    const auto text = RegularFile::readAll(sidecar, 64);
    // The text must start with a whole number: >> skips leading whitespace and ignores anything
    // after it, so "1400000000\n" reads as 1400000000, while a missing sidecar fails through
    // !text.
    long long seconds = 0;
    if (std::istringstream in(text.value_or("")); !text || !(in >> seconds))
        return std::nullopt;
    // A date the clock cannot hold is no date: the file's own time is taken instead.
    if (seconds > kLatestSecond || seconds < kEarliestSecond)
        return std::nullopt;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds)));
}

Asset::Clock::time_point Asset::dateOfTime(const struct timespec& modified) {
    // A file's time is all there is to date it by: one past what the clock holds is the nearest it holds.
    if (modified.tv_sec > kLatestSecond)
        return Clock::time_point::max();
    if (modified.tv_sec < kEarliestSecond)
        return Clock::time_point::min();
    const Clock::duration whole = std::chrono::seconds(modified.tv_sec);
    // tv_nsec stays below one second, so only the sum can overflow: at kLatestSecond with 64-bit
    // nanoseconds there are 854,775,807 ns of room, and a larger fraction gives the latest date.
    const auto fraction = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(modified.tv_nsec));
    // The latest second holds only part of a second more.
    if (whole.count() > 0 && fraction > Clock::duration::max() - whole)
        return Clock::time_point::max();
    return Clock::time_point(whole + fraction);
}

// The acquire load pairs with the release store, so a caller that sees done also sees value. The
// second check under the mutex stops two racing first callers from both running read. Constructors
// given a value set done to true, so read never runs for it.
template <class T, class Read> T Asset::readOnce(std::atomic<bool>& done, T& value, Read read) const {
    if (!done.load(std::memory_order_acquire)) {
        std::lock_guard lock(reading_);
        if (!done.load(std::memory_order_relaxed)) {
            value = read();
            done.store(true, std::memory_order_release);
        }
    }
    return value;
}

Asset::Clock::time_point Asset::date() const {
    return readOnce(dateRead_, date_, [this] { return dateOf(file_); });
}

double Asset::duration() const {
    // Only a video is opened. A photo, or a video whose length VideoExport cannot give, has length
    // 0, and that 0 is cached like any other result.
    return readOnce(durationRead_, duration_,
                    [this] { return type_ == Type::Video ? VideoExport::duration(file_).value_or(0.0) : 0.0; });
}

std::string_view Asset::nameOf(const std::filesystem::path& file) {
    // The view points into the path's own text and lives only as long as `file`.
    // "/Media/Camera/IMG_1.jpg" gives "IMG_1.jpg"; a name with no slash is returned whole.
    const std::string_view text = file.native();
    const auto slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::optional<Asset::Type> Asset::typeOfName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    // A name whose only dot leads it, such as ".jpg", is a hidden file, not a picture.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string ext(fileName.substr(dot));
    // Bytes pass through unsigned char so tolower gets valid values; "IMG.JPEG" then matches
    // ".jpeg".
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

std::shared_ptr<Asset> Asset::fromFile(std::filesystem::path file, std::shared_ptr<ThumbnailStore> thumbnails) {
    const auto type = typeOfName(nameOf(file));
    if (!type)
        return nullptr;
    auto asset = std::make_shared<Asset>(std::move(file), *type);
    asset->thumbnails_ = std::move(thumbnails);
    return asset;
}

std::string Asset::url() const {
    return "assets-library://" + file_.parent_path().filename().string() + "/" + name();
}

std::shared_ptr<Image> Asset::picture(int maxWidth, int maxHeight, bool square, double scale) const {
    if (isPhoto()) {
        auto bytes = ImageCodec::thumbnailData(file_, maxWidth, maxHeight, square, 0.9);
        return bytes.empty() ? nullptr : Image::fromData(std::move(bytes), scale);
    }
    // For a square, the bound is loosened to 4096 so the codec below cuts and scales from the
    // larger frame; a fitted picture is returned as VideoExport gives it.
    auto still = VideoExport::still(file_, 0, square ? 4096 : maxWidth, square ? 4096 : maxHeight);
    if (!still || !square)
        return still;
    auto bytes = ImageCodec::thumbnailData(*still->data(), maxWidth, maxHeight, true, 0.9);
    return bytes.empty() ? nullptr : Image::fromData(std::move(bytes), scale);
}

Size Asset::pixelSize() const {
    // A video has no header to sniff, so its first picture is decoded at full-screen size and
    // measured.
    if (!isPhoto()) {
        const auto still = fullScreenImage();
        return still ? still->pixelSize() : Size{};
    }
    // Most headers are in the first few KB; a JPEG's metadata segments may put its frame header further.
    constexpr std::uint64_t kFirstRead = 4096, kMostRead = 16u << 20;
    const auto file = RegularFile::open(file_);
    if (!file)
        return {};
    std::vector<std::uint8_t> start;
    // The prefix grows fourfold (4 KB, 16 KB, 64 KB and so on), capped at 16 MiB and the file's
    // size, and each pass reads only the new bytes. For a 10 KB file with no readable header,
    // reads stop at 4096, then 10240 bytes; the next pass gets nothing new, so got is 0 and the
    // size is zero.
    for (std::uint64_t wanted = kFirstRead;; wanted *= 4) {
        const auto have = start.size();
        start.resize(std::min({wanted, file->size(), kMostRead}));
        const ssize_t got = start.size() > have ? file->readAt(start.data() + have, start.size() - have, have) : 0;
        if (got < 0)
            return {};
        start.resize(have + std::size_t(got));
        if (const auto header = Image::sniff(start.data(), start.size()))
            return header->first;
        if (got == 0 || start.size() >= kMostRead)
            return {};
    }
}

std::shared_ptr<Image> Asset::thumbnail() const {
    auto make = [this] { return picture(kThumbnailPixels, kThumbnailPixels, true, 2); };
    // Without a store, each call decodes the file again; with one, the store decides whether make
    // runs.
    return thumbnails_ ? thumbnails_->thumbnail(file_, make) : make();
}

std::shared_ptr<Image> Asset::fullScreenImage() const {
    return picture(kFullScreenWidth, kFullScreenHeight, false, 1);
}

std::shared_ptr<Image> Asset::scaledImage(int maxPixels) const {
    return picture(maxPixels, maxPixels, false, 1);
}

} // namespace platform
