#include "ui/KWListTableViewController.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using platform::Rect;

std::shared_ptr<KWListTableViewController> KWListTableViewController::init() {
    auto list = std::make_shared<KWListTableViewController>();
    list->tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(list));
    list->tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(list));
    return list;
}

KWListTableViewController::KWListTableViewController() {
    setBackgroundColor(platform::Color::clear());
    tableView_ = std::make_shared<platform::TableView>(bounds());
    tableView_->setBackgroundColor(platform::Color::white());
    // The table's height is counted at 40 points a row, so its rows are 40 high and all of a short list
    // shows.
    tableView_->setRowHeight(kRowHeight);
    addSubview(tableView_);
}

void KWListTableViewController::setClassName(const std::vector<std::string>& names) {
    const Rect screen = platform::DeviceProfile::current().screenBounds();
    setFrame({0, kTop, screen.width(), screen.height()});
    const double height = std::min(double(names.size()) * kRowHeight, screen.height() - kScreenMargin);
    tableView_->setFrame({kTableX, 0, kTableWidth, height});
    mutabaleArray_ = names;
    tableView_->reloadData();
}

int KWListTableViewController::numberOfRowsInSection(platform::TableView&, int) {
    return int(mutabaleArray_.size());
}

std::shared_ptr<platform::TableViewCell>
KWListTableViewController::cellForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (cell) {
        for (auto subviews = cell->contentView()->subviews(); auto& v : subviews)
            v->removeFromSuperview();
    } else {
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kCellIdentifier);
    }
    if (path.row >= 0 && std::size_t(path.row) < mutabaleArray_.size())
        cell->textLabel()->setText(mutabaleArray_[std::size_t(path.row)]);
    return cell;
}

void KWListTableViewController::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    // A row without a value (the screen gave fewer values than texts) reports nothing.
    if (path.row < 0 || std::size_t(path.row) >= classArray_.size())
        return;
    if (auto delegate = delegate_.lock())
        delegate->upDateByClass(classArray_[std::size_t(path.row)]);
}
