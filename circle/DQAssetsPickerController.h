#pragma once

#include "circle/DQAssetsPickerControllerDelegate.h"
#include "platform/media/AssetsGroup.h"
#include "platform/ui/NavigationController.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// The compose screen's modal multi-picker of the photo library: a navigation controller whose first screen
// lists the albums (DQAssetsGroupViewController); an album opens its grid (DQAssetsViewController), where the
// person selects up to maximumNumberOfSelection assets and confirms. It hands the assets to its delegate and
// dismisses itself; it makes no pictures or files.
// Thread rules: main thread only.
class DQAssetsPickerController : public platform::NavigationController {
public:
    using Assets = std::vector<std::shared_ptr<platform::Asset>>;
    static constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
    // The album list and the grids ask for this size where a popover shows them.
    static constexpr double kPopoverWidth = 320;
    static constexpr double kPopoverHeight = 480;

    // The picker over a new album list.
    static std::shared_ptr<DQAssetsPickerController> create();
    std::string className() const override { return "DQAssetsPickerController"; }

    std::shared_ptr<DQAssetsPickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DQAssetsPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    platform::AssetsGroup::Filter assetsFilter() const { return assetsFilter_; }
    void setAssetsFilter(platform::AssetsGroup::Filter filter) { assetsFilter_ = filter; }
    std::int32_t maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
    void setMaximumNumberOfSelection(std::int32_t limit) { maximumNumberOfSelection_ = limit; }
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows) { showsCancelButton_ = shows; }

    // "确认" of a grid: tells the delegate, then has the picker dismissed.
    void finishPickingAssets(const Assets& assets);
    // "取消" of the album list: tells the delegate, then has the picker dismissed.
    void cancel();

private:
    std::weak_ptr<DQAssetsPickerControllerDelegate> delegate_;
    platform::AssetsGroup::Filter assetsFilter_ = platform::AssetsGroup::Filter::AllAssets;
    std::int32_t maximumNumberOfSelection_ = kNoLimit;
    bool showsCancelButton_ = true;
};
