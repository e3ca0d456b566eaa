#include "circle/DQAssetsGroupViewController.h"

#include "circle/DQAssetsGroupViewCell.h"
#include "circle/DQAssetsPickerController.h"
#include "circle/DQAssetsViewController.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

using namespace platform;

namespace {

const Color kNoAssetsColour = Color::fromRGB255(153, 153, 153);
const Color kRefusedColour = Color::fromRGB255(129, 136, 148);

std::shared_ptr<Label> headerLabel(const std::string& text, const Font& font, const Color& colour, double width) {
    auto label = std::make_shared<Label>(Rect{0, 0, width, 0});
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(5);
    label->sizeToFit();
    label->setFrame({0, 0, width, label->frame().height()});
    return label;
}

} // namespace

void DQAssetsGroupViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setSeparatorStyle(CellSeparatorStyle::None);
    tableView_->setDataSource(weakSelf<DQAssetsGroupViewController>());
    tableView_->setDelegate(std::static_pointer_cast<DQAssetsGroupViewController>(shared_from_this()));
    view()->addSubview(tableView_);

    auto owner = picker();
    if (!owner || owner->showsCancelButton()) {
        auto weak = weakSelf<DQAssetsGroupViewController>();
        auto cancel = BarButtonItem::withTitle(kCancelTitle, [weak] {
            if (auto self = weak.lock())
                if (auto p = self->picker())
                    p->cancel();
        });
        cancel->setStyle(BarButtonItem::Style::Plain);
        navigationItem()->setRightBarButtonItem(cancel);
    }
    setTitle(kTitle);
    setupGroup();
}

std::shared_ptr<DQAssetsPickerController> DQAssetsGroupViewController::picker() const {
    return std::dynamic_pointer_cast<DQAssetsPickerController>(navigationController());
}

void DQAssetsGroupViewController::setupGroup() {
    if (!assetsLibrary_)
        assetsLibrary_ = PhotoAlbum::shared();
    groups_.clear();
    auto owner = picker();
    const auto filter = owner ? owner->assetsFilter() : AssetsGroup::Filter::AllAssets;
    auto albums = assetsLibrary_->groups();
    if (!albums) {
        showNotAllowed();
        return;
    }
    // The camera roll in a pass of its own, first; then the other kinds of album.
    auto pass = [&](auto wanted) {
        for (const auto& group : *albums) {
            if (!wanted(group->type()))
                continue;
            group->setAssetsFilter(filter);
            if (group->numberOfAssets() > 0)
                groups_.push_back(group);
        }
        tableView_->reloadData();
    };
    pass([](int type) { return type == AssetsGroup::kTypeSavedPhotos; });
    pass([](int type) { return type != AssetsGroup::kTypeSavedPhotos && (type & kOtherAlbumTypes) != 0; });
    if (groups_.empty()) {
        showNoAssets();
        tableView_->setScrollEnabled(false);
    }
}

void DQAssetsGroupViewController::showNoAssets() {
    const Rect bounds = tableView_->bounds();
    auto header = std::make_shared<View>(bounds);
    const double centre = bounds.height() / 2;
    auto title = headerLabel(kNoAssetsTitle, Font::system(26), kNoAssetsColour, bounds.width());
    title->setFrame({0, centre - 10 - title->frame().height(), bounds.width(), title->frame().height()});
    auto message = headerLabel(kNoAssetsMessage, Font::system(18), kNoAssetsColour, bounds.width());
    message->setFrame({0, centre + 10, bounds.width(), message->frame().height()});
    header->addSubview(title);
    header->addSubview(message);
    tableView_->setTableHeaderView(header);
}

void DQAssetsGroupViewController::showNotAllowed() {
    setTitle("");
    const Rect bounds = tableView_->bounds();
    auto header = std::make_shared<View>(bounds);
    auto padlock = std::make_shared<ImageView>(Image::named("DQAssetsPickerLocked"));
    const Size lockSize = padlock->image()->size();
    const double lockCentreY = bounds.height() / 2 - 40;
    padlock->setFrame(
        {(bounds.width() - lockSize.width) / 2, lockCentreY - lockSize.height / 2, lockSize.width, lockSize.height});
    auto title = headerLabel(kRefusedTitle, Font::boldSystem(17), kRefusedColour, bounds.width());
    title->setFrame({0, padlock->frame().maxY() + 20, bounds.width(), title->frame().height()});
    auto message = headerLabel(kRefusedMessage, Font::system(14), kRefusedColour, bounds.width());
    message->setFrame({0, title->frame().maxY() + 10, bounds.width(), message->frame().height()});
    header->addSubview(padlock);
    header->addSubview(title);
    header->addSubview(message);
    tableView_->setTableHeaderView(header);
    tableView_->setScrollEnabled(false);
}

std::shared_ptr<TableViewCell> DQAssetsGroupViewController::cellForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<DQAssetsGroupViewCell>(table.dequeueReusableCell(DQAssetsGroupViewCell::kIdentifier));
    if (!cell)
        cell = std::make_shared<DQAssetsGroupViewCell>();
    cell->bind(groups_[std::size_t(path.row)]);
    return cell;
}

void DQAssetsGroupViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= groups_.size())
        return;
    auto grid = std::make_shared<DQAssetsViewController>(groups_[std::size_t(path.row)]);
    if (auto nav = navigationController())
        nav->pushViewController(grid, true);
}
