#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class AssetsGroup;
}

// A row of an album picker's album list: the album's poster 78 points high, its name, and as detail the
// number of its assets under its filter.
class KWAssetsGroupCell : public platform::TableViewCell {
public:
    static constexpr double kPosterHeight = 78;

    KWAssetsGroupCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::AssetsGroup>& assetsGroup() const { return assetsGroup_; }

protected:
    // Shows the album; an album without a poster shows none, so a reused row keeps no other album's.
    // Returns the number shown.
    std::size_t showGroup(const std::shared_ptr<platform::AssetsGroup>& group);

private:
    std::shared_ptr<platform::AssetsGroup> assetsGroup_;
};
