#pragma once

#include "ui/KWAssetGridCell.h"

#include <memory>
#include <string>

// A cell of the picker's grid (KWAssetGridCell): a selected cell is marked in its top right corner, touching
// both edges; an unselected one shows no mark. The grid selects it.
class DQAssetsViewCell : public KWAssetGridCell {
public:
    static constexpr const char* kVideoIcon = "DQAssetsPickerVideo";
    static constexpr const char* kCheckedMark = "DQAssetsPickerChecked";
    static constexpr const char* kCheckedMarkBefore7 = "DQAssetsPickerChecked~iOS6";

    explicit DQAssetsViewCell(const platform::Rect& frame);
    std::string className() const override { return "DQAssetsViewCell"; }

    // What a screen reader says: "Photo" or "Video", "Portrait" or "Landscape", and the date taken in the
    // medium date and short time styles, a date near today said relatively ("Photo, Landscape, Today, 9:05 AM").
    std::string accessibilityLabel() const;
};
