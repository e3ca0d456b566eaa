#include "circle/DQAssetsGroupViewCell.h"

#include "platform/media/AssetsGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// The same pixels at the scale that makes them `height` points high: the row lays its picture out at
// the picture's own size in points.
std::shared_ptr<Image> posterOfHeight(const std::shared_ptr<Image>& poster, double height) {
    if (!poster || !poster->data() || poster->pixelSize().height <= 0)
        return poster;
    return Image::fromData(*poster->data(), poster->pixelSize().height / height);
}

} // namespace

DQAssetsGroupViewCell::DQAssetsGroupViewCell() : TableViewCell(TableViewCellStyle::Subtitle, kIdentifier) {}

void DQAssetsGroupViewCell::bind(const std::shared_ptr<AssetsGroup>& group) {
    assetsGroup_ = group;
    if (!group)
        return;
    const std::size_t count = group->numberOfAssets();
    imageView()->setImage(posterOfHeight(group->posterImage(), kPosterHeight));
    textLabel()->setText(group->name());
    detailTextLabel()->setText(fmt::format("{}", count));
    setAccessoryType(CellAccessoryType::DisclosureIndicator);
    accessibilityLabel_ = group->name() + fmt::format("{} Photos", count);
}
