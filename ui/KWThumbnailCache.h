#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {
class Asset;
class Image;
} // namespace platform

// The square thumbnails the album pickers' grids have shown lately, so that scrolling back does not make
// them again. An asset's thumbnail is made when first asked for; the least lately asked for goes once more
// than `capacity` are held. A thumbnail is known by the asset's URL and date, so a file saved anew under an
// old name gets a new one. One per context (shared()).
// Thread rules: main thread only.
class KWThumbnailCache {
public:
    static constexpr std::size_t kCapacity = 1000;

    static std::shared_ptr<KWThumbnailCache> shared();
    explicit KWThumbnailCache(std::size_t capacity = kCapacity) : capacity_(capacity) {}

    std::shared_ptr<platform::Image> thumbnail(const platform::Asset& asset);
    std::size_t size() const { return entries_.size(); }
    void clear();

private:
    struct Entry {
        std::string key;
        std::shared_ptr<platform::Image> image;
    };
    std::size_t capacity_;
    std::list<Entry> entries_; // the latest asked for first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};
