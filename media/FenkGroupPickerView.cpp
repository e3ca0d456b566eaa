#include "media/FenkGroupPickerView.h"

#include "media/FenkGroupViewCell.h"

#include "platform/media/AssetsGroup.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DeviceProfile.h"

using namespace platform;

namespace {
constexpr const char* kCellIdentifier = "kGroupViewCellIdentifier";
double screenHeight() {
    return DeviceProfile::current().screenBounds().height();
}
} // namespace

std::shared_ptr<FenkGroupPickerView> FenkGroupPickerView::initWithGroups(std::shared_ptr<Groups> groups) {
    auto view = std::make_shared<FenkGroupPickerView>(std::move(groups));
    view->tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<TableViewDelegate>(view));
    view->tableView_->reloadData();
    return view;
}

FenkGroupPickerView::FenkGroupPickerView(std::shared_ptr<Groups> groups)
    : View(Rect{0, -screenHeight(), 320, screenHeight()}), groups_(std::move(groups)) {
    setBackgroundColor(Color::white());
    layer().cornerRadius = 4;
    setClipsToBounds(true);
    tableView_ = std::make_shared<TableView>(Rect{0, 0, 320, screenHeight() - 64});
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setContentInset({1, 0, 0, 0});
    tableView_->setSeparatorStyle(CellSeparatorStyle::None);
    tableView_->setBackgroundColor(Color::white());
    tableView_->setRowHeight(90);
    addSubview(tableView_);
}

int FenkGroupPickerView::numberOfRowsInSection(TableView&, int) {
    return groups_ ? int(groups_->size()) : 0;
}

std::shared_ptr<TableViewCell> FenkGroupPickerView::cellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<FenkGroupViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<FenkGroupViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->applyData((*groups_)[std::size_t(path.row)]);
    return cell;
}

void FenkGroupPickerView::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (blockTouchCell_)
        blockTouchCell_(path.row);
}

void FenkGroupPickerView::moveTo(double y, double seconds, std::function<void()> then) {
    auto weak = std::weak_ptr<View>(shared_from_this());
    Animation::animate(
        seconds,
        [weak, y] {
            if (auto self = weak.lock())
                self->setFrame({0, y, 320, screenHeight()});
        },
        [then = std::move(then)](bool) {
            if (then)
                then();
        });
}

void FenkGroupPickerView::show() {
    isOpen_ = true;
    auto weak = std::weak_ptr<View>(shared_from_this());
    moveTo(5, 0.25, [weak] {
        if (auto self = std::static_pointer_cast<FenkGroupPickerView>(weak.lock()))
            self->moveTo(0, 0.15);
    });
}

void FenkGroupPickerView::dismiss(bool animated) {
    isOpen_ = false;
    if (animated)
        moveTo(-screenHeight(), 0.3);
    else
        setFrame({0, -screenHeight(), 320, screenHeight()});
}

void FenkGroupPickerView::toggle() {
    if (frame().y() < 0)
        show();
    else
        dismiss(true);
}

void FenkGroupPickerView::reloadData() {
    tableView_->reloadData();
}
