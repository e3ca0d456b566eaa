#include "circle/DQAssetsGroupViewCell.h"

#include "platform/media/AssetsGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

using namespace platform;

DQAssetsGroupViewCell::DQAssetsGroupViewCell() : TableViewCell(TableViewCellStyle::Subtitle, kIdentifier) {}

void DQAssetsGroupViewCell::bind(const std::shared_ptr<AssetsGroup>& group) {
    assetsGroup_ = group;
    if (!group)
        return;
    const std::size_t count = group->numberOfAssets();
    auto poster = group->posterImage();
    imageView()->setImage(poster);
    if (poster && poster->size().height > 0) {
        const Size size = poster->size();
        imageView()->setFrame({imageView()->frame().x(), imageView()->frame().y(),
                               size.width * kPosterHeight / size.height, kPosterHeight});
    }
    textLabel()->setText(group->name());
    detailTextLabel()->setText(fmt::format("{}", count));
    setAccessoryType(CellAccessoryType::DisclosureIndicator);
    accessibilityLabel_ = group->name() + fmt::format("{} Photos", count);
}
