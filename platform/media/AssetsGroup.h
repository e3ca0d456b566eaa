#pragma once

#include "platform/media/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// One album of the photo library (PhotoAlbum::groups): its name, its kind and the assets it held when the
// library listed it, oldest first. The filter chooses which of them the album reports (numberOfAssets,
// assets, posterImage), as the library's groups do. Thread rules: main thread only.
class AssetsGroup {
public:
    enum class Filter { AllAssets, AllPhotos, AllVideos };
    // The library's group types: the saved-photos album (the camera roll) and any other album.
    static constexpr int kTypeAlbum = 1;
    static constexpr int kTypeSavedPhotos = 16;

    AssetsGroup(std::string name, int type, std::vector<std::shared_ptr<Asset>> assets);

    const std::string& name() const { return name_; }
    int type() const { return type_; }
    Filter assetsFilter() const { return filter_; }
    void setAssetsFilter(Filter filter) { filter_ = filter; }

    // The assets under the filter, oldest first.
    std::vector<std::shared_ptr<Asset>> assets() const;
    std::size_t numberOfAssets() const;
    // The thumbnail of the newest asset under the filter; nothing for an empty album.
    std::shared_ptr<Image> posterImage() const;

private:
    bool shows(const Asset& asset) const {
        return filter_ == Filter::AllAssets || (filter_ == Filter::AllPhotos) == asset.isPhoto();
    }

    std::string name_;
    int type_;
    std::vector<std::shared_ptr<Asset>> all_;
    Filter filter_ = Filter::AllAssets;
};

} // namespace platform
