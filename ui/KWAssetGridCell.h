#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Asset;
class ImageView;
class Label;
} // namespace platform

// A cell of an album picker's grid, opaque: the asset's square thumbnail fills 78 × 78 points from the top
// left; a video also gets a band over the bottom 20 points with a gradient from clear to black at 80 %
// (stops 0 and 0.75), its icon 2 points from the left and its duration in white 12-point text right-aligned
// 2 points from the right, both centred in the band; a selected cell is veiled white at 30 % and shows the
// selected mark, an unselected one the unselected mark when the picker has one. The stand-in does not
// draw, so the layers of the drawing are views, laid out again at each change of the selection.
class KWAssetGridCell : public platform::CollectionViewCell {
public:
    static constexpr double kSide = 78;
    static constexpr double kTitleHeight = 20;
    static constexpr double kTitleFontSize = 12;
    static constexpr double kVeilAlpha = 0.3;
    // The one kind of cell of a picker's grid waits for reuse under this identifier.
    static constexpr const char* kReuseIdentifier = "AssetsViewCellIdentifier";

    // The picker's pictures and where its marks go: `markInset` points from the top and right edges.
    struct Pictures {
        std::string videoIcon;
        std::string checkedMark;
        std::string uncheckedMark; // "" for none
        double markInset = 0;
    };

    KWAssetGridCell(const platform::Rect& frame, Pictures pictures);

    void setSelected(bool on) override;
    // Shows the asset, picked or not, as it comes into view: bound as the cell's kind binds it (bindAsset),
    // without the change of selection a subclass may animate.
    void show(const std::shared_ptr<platform::Asset>& asset, bool picked);

    const std::shared_ptr<platform::Asset>& asset() const { return asset_; }
    const std::string& type() const { return type_; }
    // The duration text of a video (also kept for a photo, where it is "0:00").
    const std::string& title() const { return title_; }
    // The selected mark, shown only while the cell is selected.
    const std::shared_ptr<platform::ImageView>& checkedMark() const { return checked_; }
    // The unselected mark, shown only while the cell is not selected; empty when the picker has none.
    const std::shared_ptr<platform::ImageView>& uncheckedMark() const { return unchecked_; }
    // The video's band and its duration label; empty for a photo.
    const std::shared_ptr<platform::View>& videoBand() const { return band_; }
    const std::shared_ptr<platform::Label>& durationLabel() const { return duration_; }

protected:
    // Binds the asset as it comes into view; by default showAsset with the duration as "h:mm:ss", or "m:ss"
    // under an hour.
    virtual void bindAsset(const std::shared_ptr<platform::Asset>& asset);
    // Keeps the asset, its thumbnail, type and duration text, and lays its band out for a video.
    void showAsset(const std::shared_ptr<platform::Asset>& asset, std::string durationText);

private:
    std::shared_ptr<platform::ImageView> markView(const std::string& name) const;

    Pictures pictures_;
    std::shared_ptr<platform::Asset> asset_;
    std::string type_;
    std::string title_;
    std::shared_ptr<platform::ImageView> thumbnail_;
    std::shared_ptr<platform::View> band_;
    std::shared_ptr<platform::Label> duration_;
    std::shared_ptr<platform::View> veil_;
    std::shared_ptr<platform::ImageView> checked_;
    std::shared_ptr<platform::ImageView> unchecked_;
};
