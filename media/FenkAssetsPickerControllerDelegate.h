#pragma once

#include <memory>
#include <vector>

namespace platform {
class Asset;
}
class FenkAssetsPickerController;

// What the publish screen's album picker tells whoever opened it.
class FenkAssetsPickerControllerDelegate {
public:
    virtual ~FenkAssetsPickerControllerDelegate() = default;
    // A pick finished (preview or done) with at least one asset: the picked library assets in the order
    // picked, before the picker acts on them. Optional.
    virtual void
    FenkAssetsPickerControllerDidFinishPickingAssets(FenkAssetsPickerController&,
                                                     const std::vector<std::shared_ptr<platform::Asset>>&) {}
};
