#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace platform {

class Image;

// The square thumbnails the photo library has made (PhotoAlbum::thumbnails), so that a picture's file is
// decoded once for its thumbnail, whichever of the album list's poster and a picker's grid asks first, and
// not again while the file stays as it was. A thumbnail is known by its file's identity: path, size and
// modification time, so a file written anew in place is made again. A file that gives no thumbnail (not a
// picture, or one the codec refuses) is remembered as such: asking again costs nothing either. The least
// lately asked for go once more than `maxCount` thumbnails or `maxBytes` of their encoded bytes are held.
//
// Thread rules: any thread. A thumbnail is made outside the store's lock, so two threads asking for the same
// one at once may both make it.
class ThumbnailStore {
public:
    // A picker's grid shows some forty cells; scrolling back through a few thousand photos finds them here.
    static constexpr std::size_t kMaxCount = 2000;
    // A square thumbnail is 5 to 20 KB of JPEG.
    static constexpr std::size_t kMaxBytes = 24u << 20;

    using Make = std::function<std::shared_ptr<Image>()>;

    explicit ThumbnailStore(std::size_t maxCount = kMaxCount, std::size_t maxBytes = kMaxBytes);
    ThumbnailStore(const ThumbnailStore&) = delete;
    ThumbnailStore& operator=(const ThumbnailStore&) = delete;

    // The thumbnail of `file` kept from before, else the one `make` makes now (kept when the file did not
    // change while it was made). A file that is not there is not kept: `make` answers for it.
    std::shared_ptr<Image> thumbnail(const std::filesystem::path& file, const Make& make);

    std::size_t size() const;
    // The encoded bytes held.
    std::size_t bytes() const;
    void clear();

private:
    struct Identity {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::time_t seconds = 0;
        long nanoseconds = 0;
        auto tied() const { return std::tie(path, size, seconds, nanoseconds); }
        bool operator<(const Identity& other) const { return tied() < other.tied(); }
        bool operator==(const Identity& other) const { return tied() == other.tied(); }
    };
    struct Entry {
        Identity identity;
        std::shared_ptr<Image> image;
        std::size_t bytes = 0;
    };
    static bool identify(const std::filesystem::path& file, Identity& identity);
    void trim();

    const std::size_t maxCount_;
    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_; // the latest asked for first
    std::map<Identity, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

} // namespace platform
