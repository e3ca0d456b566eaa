/*
 * Caches thumbnails least-recently-used, keyed by file identity: the map points into the list, so
 * a hit moves its entry to the front in constant time, and trim drops entries from the back until
 * both the count and the bytes fit. make runs unlocked, and the file is identified again before
 * its result is kept.
 */
#include "platform/media/ThumbnailStore.h"

#include "platform/ui/Image.h"

#include <sys/stat.h>

namespace platform {

ThumbnailStore::ThumbnailStore(std::size_t maxCount, std::size_t maxBytes) : maxCount_(maxCount), maxBytes_(maxBytes) {}

bool ThumbnailStore::identify(const std::filesystem::path& file, Identity& identity) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    identity = {file, std::uintmax_t(status.st_size), status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    return true;
}

std::shared_ptr<Image> ThumbnailStore::thumbnail(const std::filesystem::path& file, const Make& make) {
    Identity before;
    if (!identify(file, before))
        return make();
    {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(before); it != index_.end()) {
            // splice moves the node without invalidating the iterator stored in index_.
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->image;
        }
    }
    auto image = make();
    // A file written while it was read may have given a picture of neither version: not kept.
    if (Identity after; !identify(file, after) || !(after == before))
        return image;
    // A null image, or one with no data, is kept with zero bytes, so a failed make is remembered
    // and costs nothing against maxBytes.
    const std::size_t bytes = image && image->data() ? image->data()->size() : 0;
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(before); it != index_.end()) { // another thread made it meanwhile
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->image;
    }
    entries_.push_front({before, image, bytes});
    index_.emplace(std::move(before), entries_.begin());
    bytes_ += bytes;
    trim();
    return image;
}

void ThumbnailStore::trim() {
    // A single entry larger than maxBytes is evicted at once, even the one just inserted, which is
    // still returned to its caller.
    while (!entries_.empty() && (entries_.size() > maxCount_ || bytes_ > maxBytes_)) {
        bytes_ -= entries_.back().bytes;
        index_.erase(entries_.back().identity);
        entries_.pop_back();
    }
}

std::size_t ThumbnailStore::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t ThumbnailStore::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void ThumbnailStore::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

} // namespace platform
