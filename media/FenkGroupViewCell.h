#pragma once

#include "ui/KWAssetsGroupCell.h"

#include <memory>
#include <string>

// A row of the album pickers' drop-down album list: the album's poster, name and count under the album's
// filter, in the list's font, with a check mark while the row is selected and no highlight.
class FenkGroupViewCell : public KWAssetsGroupCell {
public:
    static constexpr const char* kFontName = "AppleSDGothicNeo-Medium";
    static constexpr double kNameSize = 17;
    static constexpr double kDetailSize = 11;
    static constexpr const char* kCheckMark = "FenkAssetPickerController.bundle/fenkAP_ico_checkMark";

    FenkGroupViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "FenkGroupViewCell"; }

    void applyData(const std::shared_ptr<platform::AssetsGroup>& group);
    void setSelected(bool selected, bool animated = false) override;
};
