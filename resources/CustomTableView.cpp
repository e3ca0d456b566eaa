#include "resources/CustomTableView.h"

using namespace platform;

std::shared_ptr<CustomTableView> CustomTableView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<CustomTableView>(Key{}, frame);
    view->homeTableView_->setDataSource(std::weak_ptr<TableViewDataSource>(view));
    view->homeTableView_->setDelegate(view);
    return view;
}

CustomTableView::CustomTableView(Key, const Rect& frame)
    : View(frame), homeTableView_(std::make_shared<TableView>(frame)) {
    homeTableView_->setBackgroundColor(Color::clear());
    addSubview(homeTableView_);
}

int CustomTableView::numberOfSectionsInTableView(TableView& table) {
    auto source = dataSource_.lock();
    return source ? source->numberOfSectionsInTableView(table) : 0;
}

int CustomTableView::numberOfRowsInSection(TableView& table, int section) {
    auto source = dataSource_.lock();
    return source ? source->numberOfRowsInTableView(table, section, *this) : 0;
}

std::shared_ptr<TableViewCell> CustomTableView::cellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto source = dataSource_.lock();
    if (!source)
        return nullptr;
    auto cell = source->cellForRowInTableView(table, path, *this);
    if (auto slide = std::dynamic_pointer_cast<SlideTableViewCell>(cell))
        slide->setDelegate(std::static_pointer_cast<CustomTableView>(shared_from_this()));
    return cell;
}

std::optional<double> CustomTableView::heightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto delegate = delegate_.lock();
    return delegate ? delegate->heightForRowAthIndexPath(table, path, *this) : 0.0;
}

void CustomTableView::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (auto delegate = delegate_.lock())
        delegate->didSelectedRowAthIndexPath(table, path, *this);
}
