#pragma once

#include "platform/ui/Image.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <time.h>

namespace platform {

class ThumbnailStore;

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
    // An asset whose date is known (the library's listing read it) and whose length is read when asked for;
    // its thumbnail is kept in `thumbnails` (the library's), when given.
    Asset(std::filesystem::path file, Type type, Clock::time_point date,
          std::shared_ptr<ThumbnailStore> thumbnails = nullptr);
    // An asset whose date and length are read from its files when first asked for.
    Asset(std::filesystem::path file, Type type);
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The asset for a file: a picture or video by its extension, dated as above, its thumbnail kept in
    // `thumbnails` when given; nothing for another file.
    static std::shared_ptr<Asset> fromFile(std::filesystem::path file,
                                           std::shared_ptr<ThumbnailStore> thumbnails = nullptr);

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

    // The picture's size in pixels as its file's header gives it, only the start of the file read (a
    // video's from its first picture); zero when it cannot be read.
    Size pixelSize() const;

    // The square thumbnail (kThumbnailPixels, scale 2), cut from the middle, upright; empty when the file
    // cannot be read. An asset of the library takes it from the library's thumbnails while its file is
    // unchanged.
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
    // A file's modification time (a stat's st_mtim) as a date; one past what the clock can hold (after
    // 2262-04-11 or before 1677-09-21 at its nanoseconds) is its latest or earliest date.
    static Clock::time_point dateOfTime(const struct timespec& modified);

private:
    // The value `read` gives, read once under reading_ while `done` is false.
    template <class T, class Read> T readOnce(std::atomic<bool>& done, T& value, Read read) const;
    std::shared_ptr<Image> picture(int maxWidth, int maxHeight, bool square, double scale) const;

    std::filesystem::path file_;
    Type type_;
    std::shared_ptr<ThumbnailStore> thumbnails_;
    // The date and length read when first asked for. Not a once_flag: an album makes tens of thousands of
    // assets whose date its listing already read, and a once_flag's first call costs a system call.
    mutable std::mutex reading_;
    mutable std::atomic<bool> dateRead_ = false;
    mutable Clock::time_point date_;
    mutable std::atomic<bool> durationRead_ = false;
    mutable double duration_ = 0;
};

} // namespace platform
