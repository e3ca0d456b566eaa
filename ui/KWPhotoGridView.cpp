#include "ui/KWPhotoGridView.h"

#include "platform/media/Asset.h"
#include "ui/KWAssetGridCell.h"
#include "ui/KWPhotoGridSource.h"

#include <fmt/format.h>

#include <optional>

using namespace platform;

KWPhotoGridView::KWPhotoGridView(const Rect& frame, std::string className, Layout layout, CellMaker makeCell,
                                 std::weak_ptr<KWPhotoGridSource> source)
    : CollectionView(frame, layout), className_(std::move(className)), source_(std::move(source)) {
    const double side = layout.cellSide;
    registerCell(KWAssetGridCell::kReuseIdentifier,
                 [makeCell = std::move(makeCell), source = source_, side](const std::string&) {
                     std::shared_ptr<KWAssetGridCell> cell = makeCell(Rect{0, 0, side, side});
                     cell->addAction(ControlEvent::TouchUpInside, [source](Control& tapped) {
                         auto grid = std::dynamic_pointer_cast<KWPhotoGridView>(tapped.superview());
                         auto owner = source.lock();
                         if (auto index = grid && owner ? grid->indexForCell(&tapped) : std::nullopt)
                             owner->didTapAsset(*index);
                     });
                     return cell;
                 });
    setCellForItem([](CollectionView& view, std::size_t index) -> std::shared_ptr<CollectionViewCell> {
        auto cell =
            std::dynamic_pointer_cast<KWAssetGridCell>(view.dequeueReusableCell(KWAssetGridCell::kReuseIdentifier));
        auto owner = static_cast<KWPhotoGridView&>(view).source_.lock();
        if (cell && owner && index < owner->gridAssets().size())
            cell->show(owner->gridAssets()[index], owner->isAssetPicked(index));
        return cell;
    });
}

void KWPhotoGridView::reloadAssets() {
    auto owner = source_.lock();
    reloadItems(owner ? owner->gridAssets().size() : 0);
}

bool KWPhotoGridView::choosePhoto(const std::string& name, std::string& why) {
    auto owner = source_.lock();
    std::optional<std::size_t> found;
    for (std::size_t i = 0; owner && i < numberOfItems() && i < owner->gridAssets().size() && !found; ++i)
        if (owner->gridAssets()[i]->name() == name)
            found = i;
    if (!found) {
        why = fmt::format("the album has no photo \"{}\"", name);
        return false;
    }
    if (!cellForItem(*found)) {
        const bool above = rectForItem(*found).y() < contentOffset().y;
        why = fmt::format("the photo \"{}\" is out of view: scroll {} to reach it", name, above ? "up" : "down");
        return false;
    }
    if (owner->didTapAsset(*found))
        return true;
    why = fmt::format("the photo \"{}\" was not chosen: the picker refused it", name);
    return false;
}
