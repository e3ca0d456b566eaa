#pragma once

#include "ui/KWAssetGridCell.h"

#include <memory>
#include <string>

// A cell of the album pickers' grid (KWAssetGridCell): both marks 2 points from the top and right edges,
// the unselected one while the cell is not selected. A change of selection bounces the cell: it shrinks
// to 0.97 (selected) or grows to 1.03 (let go of) over 0.1 s, then comes back over 0.1 s.
class FenkAssetsViewCell : public KWAssetGridCell {
public:
    static constexpr const char* kVideoIcon = "FenkAssetPickerController.bundle/fenkAP_ico_assets_video";
    static constexpr const char* kCheckedMark = "FenkAssetPickerController.bundle/fenkAP_ico_photo_thumb_check";
    static constexpr const char* kUncheckedMark = "FenkAssetPickerController.bundle/fenkAP_ico_photo_thumb_uncheck";
    static constexpr double kBounceSeconds = 0.1;

    explicit FenkAssetsViewCell(const platform::Rect& frame);
    std::string className() const override { return "FenkAssetsViewCell"; }

    // Keeps the asset, its thumbnail, type and duration text (getTimeStringOfTimeInterval); the grid gives
    // each cell its asset so.
    void applyData(const std::shared_ptr<platform::Asset>& asset);
    void setSelected(bool on) override;

    // The duration text of a video: the hours, minutes and whole seconds between now and now plus the
    // interval ("h:mm:ss", or "m:ss" under an hour); whole days fall away.
    static std::string getTimeStringOfTimeInterval(double seconds);

protected:
    void bindAsset(const std::shared_ptr<platform::Asset>& asset) override { applyData(asset); }
};
