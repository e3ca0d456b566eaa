#pragma once

#include "ui/KWAssetsGroupCell.h"

#include <memory>
#include <string>

// A row of the picker's album list: the album's poster, name and number of assets under its filter.
class DQAssetsGroupViewCell : public KWAssetsGroupCell {
public:
    static constexpr const char* kIdentifier = "Cell";

    DQAssetsGroupViewCell();
    std::string className() const override { return "DQAssetsGroupViewCell"; }

    void bind(const std::shared_ptr<platform::AssetsGroup>& group);
    // What a screen reader says for the row: the name followed directly by the count.
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }

private:
    std::string accessibilityLabel_;
};
