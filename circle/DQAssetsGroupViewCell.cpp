#include "circle/DQAssetsGroupViewCell.h"

#include "platform/media/AssetsGroup.h"

#include <fmt/format.h>

using namespace platform;

DQAssetsGroupViewCell::DQAssetsGroupViewCell() : KWAssetsGroupCell(TableViewCellStyle::Subtitle, kIdentifier) {}

void DQAssetsGroupViewCell::bind(const std::shared_ptr<AssetsGroup>& group) {
    if (!group)
        return;
    const std::size_t count = showGroup(group);
    setAccessoryType(CellAccessoryType::DisclosureIndicator);
    accessibilityLabel_ = group->name() + fmt::format("{} Photos", count);
}
