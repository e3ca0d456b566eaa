#include "circle/DQAssetsPickerController.h"

#include "circle/DQAssetsGroupViewController.h"

std::shared_ptr<DQAssetsPickerController> DQAssetsPickerController::create() {
    auto picker = std::make_shared<DQAssetsPickerController>();
    picker->initWithRootViewController(std::make_shared<DQAssetsGroupViewController>());
    return picker;
}

void DQAssetsPickerController::finishPickingAssets(const Assets& assets) {
    // Held while the delegate runs: it may let go of the picker.
    auto self = std::static_pointer_cast<DQAssetsPickerController>(shared_from_this());
    if (auto d = delegate())
        d->assetsPickerControllerDidFinishPickingAssets(*this, assets);
    dismissViewController(true);
}

void DQAssetsPickerController::cancel() {
    auto self = std::static_pointer_cast<DQAssetsPickerController>(shared_from_this());
    if (auto d = delegate())
        d->assetsPickerControllerDidCancel(*this);
    dismissViewController(true);
}
