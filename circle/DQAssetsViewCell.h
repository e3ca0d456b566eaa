#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace platform {
class Asset;
class Image;
class ImageView;
class Label;
} // namespace platform

// A cell of the picker's grid: the asset's square thumbnail; a video also gets a dark band at the bottom with
// its icon and duration; a selected cell is veiled and marked in its top right corner. The grid selects it.
class DQAssetsViewCell : public platform::Control {
public:
    static constexpr double kSide = 78;
    static constexpr double kTitleHeight = 20;
    static constexpr double kTitleFontSize = 12;
    static constexpr const char* kVideoIcon = "DQAssetsPickerVideo";
    static constexpr const char* kCheckedMark = "DQAssetsPickerChecked";
    static constexpr const char* kCheckedMarkBefore7 = "DQAssetsPickerChecked~iOS6";
    static constexpr double kVeilAlpha = 0.3;

    explicit DQAssetsViewCell(const platform::Rect& frame);
    std::string className() const override { return "DQAssetsViewCell"; }

    void bind(const std::shared_ptr<platform::Asset>& asset);
    void setSelected(bool on) override;

    const std::shared_ptr<platform::Asset>& asset() const { return asset_; }
    const std::string& type() const { return type_; }
    // The duration text of a video (also kept for a photo, where it is "0:00").
    const std::string& title() const { return title_; }
    // What a screen reader says: "Photo" or "Video", "Portrait" or "Landscape", and the date taken in the
    // medium date and short time styles, a date near today said relatively ("Photo, Landscape, Today, 9:05 AM").
    std::string accessibilityLabel() const;
    // The selected mark, shown only while the cell is selected.
    const std::shared_ptr<platform::ImageView>& checkedMark() const { return checked_; }

private:
    std::shared_ptr<platform::Asset> asset_;
    std::string type_;
    std::string title_;
    std::shared_ptr<platform::ImageView> thumbnail_;
    std::shared_ptr<platform::View> band_;
    std::shared_ptr<platform::View> veil_;
    std::shared_ptr<platform::ImageView> checked_;
};
