#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class AssetsGroup;
}

// A row of the picker's album list: the album's poster, name and number of assets under its filter.
class DQAssetsGroupViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kIdentifier = "Cell";
    static constexpr double kPosterHeight = 78;

    DQAssetsGroupViewCell();
    std::string className() const override { return "DQAssetsGroupViewCell"; }

    void bind(const std::shared_ptr<platform::AssetsGroup>& group);
    const std::shared_ptr<platform::AssetsGroup>& assetsGroup() const { return assetsGroup_; }
    // What a screen reader says for the row: the name followed directly by the count.
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }

private:
    std::shared_ptr<platform::AssetsGroup> assetsGroup_;
    std::string accessibilityLabel_;
};
