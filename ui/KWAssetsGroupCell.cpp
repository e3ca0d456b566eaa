#include "ui/KWAssetsGroupCell.h"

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

KWAssetsGroupCell::KWAssetsGroupCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::size_t KWAssetsGroupCell::showGroup(const std::shared_ptr<AssetsGroup>& group) {
    assetsGroup_ = group;
    const std::size_t count = group->numberOfAssets();
    imageView()->setImage(posterOfHeight(group->posterImage(), kPosterHeight));
    textLabel()->setText(group->name());
    detailTextLabel()->setText(fmt::format("{}", count));
    return count;
}
