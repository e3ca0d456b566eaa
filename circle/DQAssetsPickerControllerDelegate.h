#pragma once

#include <memory>
#include <vector>

namespace platform {
class Asset;
}
class DQAssetsPickerController;

// What the compose screen's photo-library picker tells whoever opened it.
class DQAssetsPickerControllerDelegate {
public:
    virtual ~DQAssetsPickerControllerDelegate() = default;
    // The person confirmed: the picked library assets (never pictures), in grid order; then the picker goes.
    virtual void
    assetsPickerControllerDidFinishPickingAssets(DQAssetsPickerController& picker,
                                                 const std::vector<std::shared_ptr<platform::Asset>>& assets) = 0;
    // The person cancelled on the album list; then the picker goes.
    virtual void assetsPickerControllerDidCancel(DQAssetsPickerController&) {}
};
