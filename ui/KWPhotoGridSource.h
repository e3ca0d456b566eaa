#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {
class Asset;
}

// What an album picker tells its grid (KWPhotoGridView): the assets of the album on show in grid order,
// which are picked, and what a tap on an asset's cell does.
// Thread rules: main thread only.
class KWPhotoGridSource {
public:
    virtual ~KWPhotoGridSource() = default;
    virtual const std::vector<std::shared_ptr<platform::Asset>>& gridAssets() const = 0;
    virtual bool isAssetPicked(std::size_t index) const = 0;
    // A tap on the cell of the asset at `index`: true when the picker took it (false at its limit).
    virtual bool didTapAsset(std::size_t index) = 0;
};
