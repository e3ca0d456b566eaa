#pragma once

#include "platform/ui/Image.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <time.h>

namespace platform {

// One picture or video of the photo library (PhotoAlbum): a file of an album folder under Media/, with
// the date it was taken (from a sidecar "<file>.date" holding seconds since 1970, else the file's
// modification time) and, for a video, its length. The date, the length and the pictures are read from the
// files when first asked for, so listing an album of any size opens none of its files. Immutable to its
// users; shared freely between threads.
class Asset {
public:
    enum class Type { Photo, Video };
    // The type texts the library reports (an asset's type property).
    static constexpr const char* kTypePhoto = "ALAssetTypePhoto";
    static constexpr const char* kTypeVideo = "ALAssetTypeVideo";
    // The library's square thumbnails: 75 points at scale 2.
    static constexpr int kThumbnailPixels = 150;
    // Full-screen pictures fit the screen mode of the phone the library was made for.
    static constexpr int kFullScreenWidth = 640;
    static constexpr int kFullScreenHeight = 1136;

    using Clock = std::chrono::system_clock;

    Asset(std::filesystem::path file, Type type, Clock::time_point date, double duration);
    // An asset whose date is known (the library's listing read it) and whose length is read when asked for.
    Asset(std::filesystem::path file, Type type, Clock::time_point date);
    // An asset whose date and length are read from its files when first asked for.
    Asset(std::filesystem::path file, Type type);
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The asset for a file: a picture or video by its extension, dated as above; nothing for another file.
    static std::shared_ptr<Asset> fromFile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // The file name ("IMG_0003.jpg"): what the album shows the asset under.
    std::string name() const { return file_.filename().string(); }
    Type type() const { return type_; }
    const char* typeText() const { return type_ == Type::Photo ? kTypePhoto : kTypeVideo; }
    bool isPhoto() const { return type_ == Type::Photo; }
    Clock::time_point date() const;
    // Seconds; 0 for a photo.
    double duration() const;
    // The asset's URL text, which names it for as long as its file stays ("assets-library://Album/IMG_0001.jpg").
    std::string url() const;

    // The square thumbnail (kThumbnailPixels, scale 2), cut from the middle, upright; empty when the file
    // cannot be read.
    std::shared_ptr<Image> thumbnail() const;
    // The picture fitted into the full screen, upright (a video's first picture).
    std::shared_ptr<Image> fullScreenImage() const;
    // The picture with its longer side at most `maxPixels`, upright, as JPEG of high quality (a video's
    // first picture).
    std::shared_ptr<Image> scaledImage(int maxPixels) const;

    static bool isPictureFile(const std::filesystem::path& file);
    static bool isVideoFile(const std::filesystem::path& file);
    // A picture or a video by the file name's extension; nothing for another name.
    static std::optional<Type> typeOfName(std::string_view fileName);
    // The file name part of the path's text, without a copy (an album lists tens of thousands).
    static std::string_view nameOf(const std::filesystem::path& file);
    // The date a sidecar "<file>.date" gives (seconds since 1970); nothing when there is no such regular file,
    // it holds no number, or one past what the clock can hold.
    static std::optional<Clock::time_point> sidecarDate(const std::filesystem::path& file);
    // A file's modification time (a stat's st_mtim) as a date.
    static Clock::time_point dateOfTime(const struct timespec& modified);

private:
    std::shared_ptr<Image> picture(int maxWidth, int maxHeight, bool square, double scale) const;

    std::filesystem::path file_;
    Type type_;
    mutable std::once_flag dateRead_;
    mutable Clock::time_point date_;
    mutable std::once_flag durationRead_;
    mutable double duration_ = 0;
};

} // namespace platform
