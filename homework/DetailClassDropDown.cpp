/*
 * Builds a clear overlay over its whole frame: a column of text rows at x 90, plus three clear
 * areas (left of the column, right of it, and below it) that hide the overlay when tapped. create
 * builds the view in two steps because the table's data source and delegate, and the closers' weak
 * handles, all need shared_from_this. setRows resizes the column, the table and the lower closer,
 * then reloads the table. Selecting a row hides the overlay and passes the row's text to onChoose.
 */
#include "homework/DetailClassDropDown.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kCell = "classCell";

} // namespace

// Construction and build are separate because build calls shared_from_this, which cannot work
// inside the constructor. The private Key means that only this class can construct the view, so
// every instance goes through build.
std::shared_ptr<DetailClassDropDown> DetailClassDropDown::create(const Rect& frame, double tableRoom) {
    auto dropDown = std::make_shared<DetailClassDropDown>(Key{}, frame, tableRoom);
    dropDown->build();
    return dropDown;
}

DetailClassDropDown::DetailClassDropDown(Key, const Rect& frame, double tableRoom)
    : View(frame), tableRoom_(tableRoom) {
    setBackgroundColor(Color::clear());
    setHidden(true);
}

std::shared_ptr<View> DetailClassDropDown::addCloser(const Rect& frame) {
    auto closer = std::make_shared<View>(frame);
    closer->setBackgroundColor(Color::clear());
    // The handle is weak so that the recognizer, which a subview owns, does not keep the overlay
    // alive.
    auto weak = std::weak_ptr<View>(weak_from_this());
    closer->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](TapGestureRecognizer&) {
        if (auto self = std::static_pointer_cast<DetailClassDropDown>(weak.lock()))
            self->close();
    }));
    addSubview(closer);
    return closer;
}

void DetailClassDropDown::build() {
    const Rect b = bounds();
    addCloser({0, 0, kColumnX, b.height()});
    addCloser({kColumnX + kColumnWidth, 0, b.width() - kColumnX - kColumnWidth, b.height()});
    // This area first covers the column's full height; setRows then moves its top edge down to the
    // bottom of the rows.
    below_ = addCloser({kColumnX, 0, kColumnWidth, b.height()});
    column_ = std::make_shared<View>(Rect{kColumnX, 0, kColumnWidth, 0});
    column_->setBackgroundColor(Color::clear());
    addSubview(column_);
    table_ = std::make_shared<TableView>(Rect{0, 0, kColumnWidth, 0});
    table_->layer().cornerRadius = 5;
    table_->setSeparatorStyle(CellSeparatorStyle::SingleLine);
    auto self = std::static_pointer_cast<DetailClassDropDown>(shared_from_this());
    table_->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    table_->setDelegate(self);
    column_->addSubview(table_);
}

void DetailClassDropDown::setRows(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    // Example: 5 rows give 200 points. With tableRoom 300 the table is 200 high; with tableRoom
    // 150 it is cut to 150 and scrolls.
    const double height = kRowHeight * double(rows_.size());
    column_->setFrame({kColumnX, 0, kColumnWidth, height});
    table_->setFrame({0, 0, kColumnWidth, std::max(0.0, std::min(height, tableRoom_))});
    // What lies below the column closes the overlay too.
    below_->setFrame({kColumnX, height, kColumnWidth, std::max(0.0, bounds().height() - height)});
    table_->reloadData();
}

void DetailClassDropDown::toggle() {
    setHidden(!isHidden());
}

void DetailClassDropDown::close() {
    setHidden(true);
}

std::shared_ptr<TableViewCell> DetailClassDropDown::cellForRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    auto cell = tableView.dequeueReusableCell(kCell);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCell);
    // The row index is not checked here because numberOfRowsInSection reports exactly
    // rows_.size().
    cell->textLabel()->setText(rows_[std::size_t(path.row)]);
    cell->textLabel()->setFont(Font::system(15));
    cell->textLabel()->setTextAlignment(TextAlignment::Center);
    return cell;
}

void DetailClassDropDown::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= rows_.size())
        return;
    // The text is copied before close and onChoose run, so it stays valid even if the callback
    // replaces rows_.
    const std::string row = rows_[std::size_t(path.row)];
    close();
    if (onChoose)
        onChoose(row);
}
