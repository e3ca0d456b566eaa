/*
 * Keeps thumbnails in a most-recent-first list with a key-to-position map, so a hit or an eviction
 * touches one entry.
 */
#include "ui/KWThumbnailCache.h"

#include "platform/core/Context.h"
#include "platform/media/Asset.h"

#include <fmt/format.h>

using namespace platform;

std::shared_ptr<KWThumbnailCache> KWThumbnailCache::shared() {
    return Context::current().shared<KWThumbnailCache>();
}

std::shared_ptr<Image> KWThumbnailCache::thumbnail(const Asset& asset) {
    std::string key = fmt::format("{} {}", asset.url(), asset.date().time_since_epoch().count());
    if (auto it = index_.find(key); it != index_.end()) {
        // A hit moves its entry to the front without copying it.
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->image;
    }
    auto image = asset.thumbnail();
    entries_.push_front({key, image});
    index_[std::move(key)] = entries_.begin();
    // With capacity 2 and keys A, B held, asking for C evicts A, the back; a capacity of 0 returns
    // each thumbnail but keeps none.
    while (entries_.size() > capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return image;
}

void KWThumbnailCache::clear() {
    entries_.clear();
    index_.clear();
}
