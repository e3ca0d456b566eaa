/*
 * Shows sections of rows in a vertical scroll view and makes cells only for rows in view.
 * reloadData asks the data source and delegate for every section's header, footer and row heights.
 * placeAll turns those heights into y positions and the content size. showVisibleRows gives the
 * visible rows cells and returns the rest to a reuse pool keyed by identifier. The flags
 * reloading_, showingRows_, reloadPending_ and updateDepth_ defer or drop reloads asked for inside
 * these passes. rowOfCell_ maps cells back to their rows, pooled_ marks cells waiting in the pool,
 * and lookups_ tallies lookup work.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextMetrics.h"

#include <fmt/format.h>

#include <cmath>

#include <algorithm>
#include <utility>

namespace platform {

// Plain tables default to 22-point section headers and footers, grouped ones to 10.
TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style), sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 10),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 10) {
    setAlwaysBounceVertical(true);
    if (style_ == TableViewStyle::Grouped)
        setBackgroundColor(Color::fromRGB255(239, 239, 244));
    else
        setBackgroundColor(Color::white());
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    tableDelegate_ = d;
    // Registers the same object as the scroll delegate; tableDelegate_ keeps the table-specific
    // pointer.
    ScrollView::setDelegate(std::shared_ptr<ScrollViewDelegate>(d));
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeaderView_)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    // Re-stacks everything, so a new header or footer shifts all rows and changes the content
    // size.
    placeAll();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooterView_)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    placeAll();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) {
        backgroundView_->setFrame({{0, 0}, bounds().size});
        // Index 0 puts the background behind every other subview.
        insertSubview(backgroundView_, 0);
    }
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Only the cells shown now are told; cells made later pick up editing_ in showCell.
    for (auto& path : shown_)
        rowAt(path)->cell->setEditing(editing, animated);
}

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    pool_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto cell = pool_.dequeue(identifier);
    // A cell that leaves the pool through dequeue is no longer counted as pooled.
    if (cell)
        pooled_.erase(cell.get());
    return cell;
}

std::size_t TableView::reusableCellCount(const std::string& identifier) const {
    return pool_.count(identifier);
}

void TableView::reloadData() {
    if (reloading_)
        return; // asked again while building the rows: the running reload shows the latest data
    if (showingRows_) {
        reloadPending_ = true; // asked by a data source while it makes a cell: once the cells are in
        return;
    }
    if (updateDepth_ > 0) {
        loaded_ = false; // endUpdates reloads
        return;
    }
    // Holds the table alive while data source and delegate callbacks run.
    auto self = shared_from_this();
    reloading_ = true;
    loaded_ = true;
    // Drops any delete button before its cell goes back to the pool.
    hideDeleteConfirmation();

    // Every shown cell goes back to the pool; headers and footers are made again.
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    for (auto& path : shown_)
        leaving.push_back(takeCell(*rowAt(path)));
    shown_.clear();
    enqueueCells(std::move(leaving));
    std::vector<std::shared_ptr<View>> oldViews;
    for (auto& s : sections_)
        for (auto* v : {&s.header, &s.footer})
            if (*v)
                oldViews.push_back(std::move(*v));
    sections_.clear();
    // All the old headers and footers leave in one removeSubviews call.
    removeSubviews(oldViews);

    auto ds = dataSource();
    auto del = tableDelegate();
    const double width = bounds().width();
    auto titleView = [&](const std::string& title) {
        auto label = std::make_shared<Label>(Rect{0, 0, width, sectionHeaderHeight_});
        label->setText(title);
        label->setFont(style_ == TableViewStyle::Plain ? Font::boldSystem(17) : Font::system(14));
        return std::static_pointer_cast<View>(label);
    };
    // A negative section count from the data source counts as zero; with no data source the table
    // is empty.
    int sectionCount = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < sectionCount; ++s) {
        Section sec;
        sec.header = del ? del->viewForHeaderInSection(*this, s) : nullptr;
        if (!sec.header)
            if (auto title = ds->titleForHeaderInSection(*this, s))
                sec.header = titleView(*title);
        auto hh = del ? del->heightForHeaderInSection(*this, s) : std::nullopt;
        // A delegate height wins. Otherwise a section with a header view, or any section in the
        // grouped style, gets sectionHeaderHeight_, and a plain section without a header gets 0.
        sec.headerHeight = hh ? *hh : (sec.header || style_ == TableViewStyle::Grouped ? sectionHeaderHeight_ : 0);

        // Every row's height is asked now (the content size needs them); its cell only when it shows.
        int rowCount = std::max(0, ds->numberOfRowsInSection(*this, s));
        sec.rows.resize(std::size_t(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            auto h = del ? del->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
            // Negative delegate heights clamp to 0; rows without a delegate height use rowHeight_.
            sec.rows[std::size_t(r)].height = h ? std::max(0.0, *h) : rowHeight_;
        }

        sec.footer = del ? del->viewForFooterInSection(*this, s) : nullptr;
        if (!sec.footer)
            if (auto title = ds->titleForFooterInSection(*this, s))
                sec.footer = titleView(*title);
        auto fh = del ? del->heightForFooterInSection(*this, s) : std::nullopt;
        sec.footerHeight = fh ? *fh : (sec.footer || style_ == TableViewStyle::Grouped ? sectionFooterHeight_ : 0);
        sections_.push_back(std::move(sec));
    }

    // Selections of rows that are gone are dropped.
    for (auto it = selected_.begin(); it != selected_.end();)
        it = rowAt(*it) ? std::next(it) : selected_.erase(it);

    // Recomputes positions and shows cells for the visible rows.
    placeAll();
    reloading_ = false;
}

// Detaches the cell from its row and from rowOfCell_; if the cell holds the delete button, the
// button is hidden.
std::shared_ptr<TableViewCell> TableView::takeCell(Row& row) {
    auto cell = std::move(row.cell);
    row.cell.reset();
    if (!cell)
        return nullptr;
    rowOfCell_.erase(cell.get());
    if (deleteCell_.lock() == cell)
        hideDeleteConfirmation();
    return cell;
}

void TableView::enqueueCells(std::vector<std::shared_ptr<TableViewCell>> cells) {
    // Rows that had no cell contribute nulls, which are dropped here.
    std::erase(cells, nullptr);
    if (cells.empty())
        return;
    // One pass over the subviews for them all: one by one, each would be a pass of its own.
    lookups_ += subviews().size();
    removeSubviews({cells.begin(), cells.end()});
    for (auto& cell : cells) {
        // Clears the cell's back pointer to the table while it waits in the pool.
        cell->tableView_.reset();
        // Only cells with a reuse identifier are tracked in pooled_, though every cell is handed
        // to the pool.
        if (!cell->reuseIdentifier().empty())
            pooled_.insert(cell.get());
        pool_.enqueue(std::move(cell));
    }
}

void TableView::showCell(const IndexPath& path, Row& row) {
    auto ds = dataSource();
    auto cell = ds ? ds->cellForRowAtIndexPath(*this, path) : nullptr;
    if (!cell)
        cell = std::make_shared<TableViewCell>();
    // A cell on screen is not also waiting for reuse (a data source may keep and return its own cells).
    if (pooled_.erase(cell.get())) {
        // Counts the pool entries for that identifier as lookup work for the removal.
        lookups_ += pool_.count(cell->reuseIdentifier());
        pool_.remove(cell);
    }
    // Nor on two rows: the row that had it keeps no cell until it is shown again.
    if (auto other = indexPathForCell(cell.get()); other && *other != path) {
        rowAt(*other)->cell.reset();
        shown_.erase(*other);
    }
    rowOfCell_[cell.get()] = path;
    // Back pointer to this table, cleared again in enqueueCells.
    cell->tableView_ = std::static_pointer_cast<TableView>(shared_from_this());
    cell->setFrame({0, row.y, bounds().width(), row.height});
    if (cell->superviewPtr() != this)
        addSubview(cell);
    row.cell = cell;
    shown_.insert(path);
    // Selection and editing state come from the table, since a reused cell may carry another row's
    // state.
    cell->setSelected(selected_.contains(path));
    cell->setEditing(editing_);
    if (auto del = tableDelegate())
        del->willDisplayCell(*this, *cell, path);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
}

void TableView::showVisibleRows() {
    // Reentrant calls made while a cell is being built, and calls before the first reload, do
    // nothing.
    if (showingRows_ || !loaded_)
        return;
    auto self = shared_from_this();
    showingRows_ = true;
    // Bounds at the start of the pass; if a callback scrolls, the pass runs again at the end.
    const Rect shownFor = bounds();
    const double top = contentOffset().y, bottom = top + bounds().height();
    auto inView = [&](const Row& r) {
        // A zero-height row is in view when its y lies in [top, bottom); other rows when they
        // overlap that range. Example: with top 100 and bottom 580, a row at y 560 and 44 high is
        // in view, but one at y 580 is not.
        return r.height > 0 ? r.y < bottom && r.y + r.height > top : r.y >= top && r.y < bottom;
    };
    // Rows are in order of their places, so those in view are one run per section.
    std::set<IndexPath> wanted;
    if (bottom > top) {
        for (int s = 0; s < int(sections_.size()); ++s) {
            auto& rows = sections_[std::size_t(s)].rows;
            // Finds the first row that is not wholly above top; rows are sorted by y, so a binary
            // search works.
            auto first = std::partition_point(rows.begin(), rows.end(), [&](const Row& r) {
                return r.height > 0 ? r.y + r.height <= top : r.y < top;
            });
            // Stops at the first row that starts at or below bottom.
            for (auto it = first; it != rows.end() && it->y < bottom; ++it)
                if (inView(*it))
                    wanted.insert({s, int(it - rows.begin())});
        }
    }
    // Cells leave first, so the rows coming in can reuse them.
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    // Iterates over a copy, since shown_ is erased from inside the loop.
    for (auto& path : std::set<IndexPath>(shown_))
        if (!wanted.contains(path)) {
            shown_.erase(path);
            if (auto* row = rowAt(path))
                leaving.push_back(takeCell(*row));
        }
    enqueueCells(std::move(leaving));
    for (auto& path : wanted) {
        auto* row = rowAt(path);
        if (!row)
            continue;
        // A row that is still shown keeps its cell and only gets its frame updated, for example
        // after a width change.
        if (row->cell)
            row->cell->setFrame({0, row->y, bounds().width(), row->height});
        else
            showCell(path, *row);
    }
    showingRows_ = false;
    // A reload asked for during the pass runs now and takes the place of a repeat pass.
    if (std::exchange(reloadPending_, false))
        reloadData();
    else if (bounds() != shownFor)
        showVisibleRows(); // a data source scrolled while making a cell
}

void TableView::placeAll() {
    const double width = bounds().width();
    // Remembered so that layoutSubviews can tell when a width change needs a new placement.
    laidOutWidth_ = width;
    auto place = [&](const std::shared_ptr<View>& v, const Rect& r) {
        if (!v)
            return;
        v->setFrame(r);
        if (v->superviewPtr() != this)
            addSubview(v);
    };
    if (backgroundView_)
        backgroundView_->setFrame({{0, 0}, bounds().size});
    // Example: a 100-high table header, then a section with a 22-point header, two 44-point rows
    // and no footer, puts the rows at y 122 and 166 and ends the content at 210.
    double y = 0;
    if (tableHeaderView_) {
        // The table header and footer keep their own heights; only their width is set.
        double h = tableHeaderView_->frame().height();
        place(tableHeaderView_, {0, 0, width, h});
        y += h;
    }
    for (auto& s : sections_) {
        s.headerY = y;
        // A zero-height header is not placed or added as a subview.
        if (s.header && s.headerHeight > 0)
            place(s.header, {0, y, width, s.headerHeight});
        y += s.headerHeight;
        for (auto& r : s.rows) {
            r.y = y;
            y += r.height;
        }
        s.footerY = y;
        if (s.footer && s.footerHeight > 0)
            place(s.footer, {0, y, width, s.footerHeight});
        y += s.footerHeight;
    }
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        place(tableFooterView_, {0, y, width, h});
        y += h;
    }
    setContentSize({width, y});
    // Cells are shown at the new positions at once.
    showVisibleRows();
}

void TableView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    // Every bounds change refreshes which rows have cells.
    showVisibleRows();
}

void TableView::layoutSubviews() {
    // The first layout loads the data, a new width re-stacks everything, and otherwise only the
    // cells in view are refreshed.
    if (!loaded_)
        reloadData();
    else if (bounds().width() != laidOutWidth_)
        placeAll();
    else
        showVisibleRows();
    if (backgroundView_)
        backgroundView_->setFrame({contentOffset(), bounds().size});
}

// Each of these edits ignores its arguments and reloads everything, so the data source must
// already hold the changed data.
void TableView::reloadRows(const std::vector<IndexPath>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::insertRows(const std::vector<IndexPath>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::deleteRows(const std::vector<IndexPath>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::insertSections(const std::vector<int>&, TableViewRowAnimation) {
    reloadData();
}
void TableView::deleteSections(const std::vector<int>&, TableViewRowAnimation) {
    reloadData();
}

void TableView::beginUpdates() {
    // Calls nest; only the outermost endUpdates can reload.
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An unmatched endUpdates does nothing.
    if (updateDepth_ == 0)
        return;
    // Reloads only if a reload was asked for during the updates, which cleared loaded_.
    if (--updateDepth_ == 0 && !loaded_)
        reloadData();
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= int(sections_.size()))
        return 0;
    return int(sections_[std::size_t(section)].rows.size());
}

// Returns null for any section or row out of range, so callers also use it as a validity check.
const TableView::Row* TableView::rowAt(const IndexPath& path) const {
    // Counted on every call, even from const methods.
    ++lookups_;
    if (path.section < 0 || path.section >= int(sections_.size()))
        return nullptr;
    auto& rows = sections_[std::size_t(path.section)].rows;
    if (path.row < 0 || path.row >= int(rows.size()))
        return nullptr;
    return &rows[std::size_t(path.row)];
}

TableView::Row* TableView::rowAt(const IndexPath& path) {
    return const_cast<Row*>(std::as_const(*this).rowAt(path));
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    auto* r = rowAt(path);
    return r ? r->cell : nullptr;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& path : shown_)
        out.push_back(rowAt(path)->cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    return {shown_.begin(), shown_.end()};
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    ++lookups_;
    auto found = rowOfCell_.find(cell);
    return found == rowOfCell_.end() ? std::nullopt : std::optional<IndexPath>(found->second);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int s = 0; s < int(sections_.size()); ++s) {
        auto& rows = sections_[std::size_t(s)].rows;
        // A binary search in each section finds the first row that ends below p.y. The point hits
        // that row only if the row starts at or above p.y, so points on headers and footers return
        // none.
        auto it = std::partition_point(rows.begin(), rows.end(), [&](const Row& r) { return r.y + r.height <= p.y; });
        if (it != rows.end() && p.y >= it->y && p.y < it->y + it->height)
            return IndexPath{s, int(it - rows.begin())};
    }
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const {
    auto* r = rowAt(path);
    return r ? Rect{0, r->y, bounds().width(), r->height} : Rect{};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= int(sections_.size()))
        return {};
    auto& s = sections_[std::size_t(section)];
    // Spans from the header's top to the footer's bottom; in the placeAll example that is 100 to
    // 210, a rect 110 high.
    return {0, s.headerY, bounds().width(), s.footerY + s.footerHeight - s.headerY};
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= int(sections_.size()))
        return {};
    auto& s = sections_[std::size_t(section)];
    return {0, s.headerY, bounds().width(), s.headerHeight};
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    if (section < 0 || section >= int(sections_.size()))
        return nullptr;
    return sections_[std::size_t(section)].header;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const {
    if (section < 0 || section >= int(sections_.size()))
        return nullptr;
    return sections_[std::size_t(section)].footer;
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position) {
    auto* row = rowAt(path);
    if (!row)
        return;
    if (!allowsMultipleSelection_) {
        // Copies the set, since deselecting erases from it.
        for (auto& old : std::set<IndexPath>(selected_))
            if (old != path)
                deselectRowAtIndexPath(old, animated);
    }
    // Unlike userSelectRow, the delegate is neither asked nor told.
    selected_.insert(path);
    if (row->cell)
        row->cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    selected_.erase(path);
    if (auto* row = rowAt(path); row && row->cell)
        row->cell->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty())
        return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
    auto* row = rowAt(path);
    if (!row)
        return;
    Rect r{0, row->y, bounds().width(), row->height};
    double h = bounds().height();
    double y = contentOffset().y;
    // Top aligns the row's top with the view's top, Middle centres the row, and Bottom aligns the
    // bottoms. None scrolls only as far as needed to show the whole row. Example: a view 480 high
    // at offset 0 and a row at y 500, 44 high, gives offset 64.
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.y();
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = r.maxY() - h;
        break;
    case TableViewScrollPosition::None:
        if (r.y() < y)
            y = r.y();
        else if (r.maxY() > y + h)
            y = r.maxY() - h;
        break;
    }
    // Clamped to the scroll range, so rows near the ends may not reach the asked position.
    y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

bool TableView::userSelectRow(const IndexPath& path) {
    // Refused without a valid row, when selection is off, or while editing unless selection during
    // editing is allowed.
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_) || !rowAt(path))
        return false;
    auto self = shared_from_this();
    auto del = tableDelegate();
    if (del && !del->shouldHighlightRowAtIndexPath(*this, path))
        return false;
    // The delegate may move the selection to another row, or cancel it by returning none.
    auto target = del ? del->willSelectRowAtIndexPath(*this, path) : std::optional<IndexPath>(path);
    if (!target || !rowAt(*target))
        return true; // the delegate chose to select nothing
    // With multiple selection, tapping a selected row toggles it off.
    if (allowsMultipleSelection_ && selected_.contains(*target)) {
        deselectRowAtIndexPath(*target, false);
        if (del)
            del->didDeselectRowAtIndexPath(*this, *target);
        return true;
    }
    if (!allowsMultipleSelection_) {
        // With single selection, every other row is deselected first, and the delegate is told
        // about each one.
        for (auto& old : std::set<IndexPath>(selected_)) {
            if (old == *target)
                continue;
            deselectRowAtIndexPath(old, false);
            if (del)
                del->didDeselectRowAtIndexPath(*this, old);
        }
    }
    selected_.insert(*target);
    if (auto* row = rowAt(*target); row && row->cell)
        row->cell->setSelected(true, false);
    if (del)
        del->didSelectRowAtIndexPath(*this, *target);
    return true;
}

bool TableView::tapRow(const IndexPath& path) {
    auto cell = cellForRowAtIndexPath(path);
    if (!cell)
        return false;
    // Only rows that have a cell in view can be tapped.
    return cell->simulateTap();
}

std::string TableView::deleteConfirmationTitle(const IndexPath& path) {
    auto del = tableDelegate();
    if (auto t = del ? del->titleForDeleteConfirmationButton(*this, path) : std::nullopt)
        return *t;
    // The default button title when the delegate gives none.
    return "Delete";
}

bool TableView::swipeToDelete(const IndexPath& path) {
    auto cell = cellForRowAtIndexPath(path);
    if (!cell || !cell->isTouchable())
        return false;
    auto self = shared_from_this();
    // Shows the button and then taps it at once, so the delete is committed through commitDelete.
    if (!showDeleteConfirmation(path))
        return false;
    auto button = deleteButton_;
    return button->simulateTap();
}

bool TableView::canDeleteRow(const IndexPath& path) {
    auto ds = dataSource();
    if (!ds || !rowAt(path) || !ds->canEditRowAtIndexPath(*this, path))
        return false;
    auto del = tableDelegate();
    // Without a delegate, every editable row can be deleted.
    return !del || del->editingStyleForRowAtIndexPath(*this, path) == CellEditingStyle::Delete;
}

bool TableView::showDeleteConfirmation(const IndexPath& path) {
    auto self = shared_from_this();
    if (!canDeleteRow(path))
        return false;
    auto cell = rowAt(path)->cell;
    if (!cell)
        return false; // a row out of view cannot be swiped
    // Only one confirmation shows at a time.
    hideDeleteConfirmation();
    const std::string title = deleteConfirmationTitle(path);
    const Font font = Font::system(15);
    // The button is the title width rounded up plus 30 points, placed at the cell's right edge.
    // For example, a title 44.2 wide gives a button 75 wide.
    const double width = std::ceil(TextMetrics::width(title, font)) + 30;
    const Rect bounds = cell->bounds();
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{bounds.width() - width, 0, width, bounds.height()});
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(font);
    button->setBackgroundColor(Color::red());
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(self);
    // Captures the table weakly; a tap after the table is gone does nothing.
    button->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto table = weak.lock())
            table->commitDelete();
    });
    cell->addSubview(button);
    deleteButton_ = std::move(button);
    // deleteCell_ is weak; once the cell is freed, deleteConfirmationRow returns none.
    deleteCell_ = cell;
    return true;
}

void TableView::hideDeleteConfirmation() {
    if (deleteButton_)
        deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    deleteCell_.reset();
}

std::optional<IndexPath> TableView::deleteConfirmationRow() const {
    auto cell = deleteCell_.lock();
    // Looked up through rowOfCell_, so it returns none once the cell has left its row.
    return cell ? indexPathForCell(cell.get()) : std::nullopt;
}

void TableView::commitDelete() {
    auto self = shared_from_this();
    // The row is read before hiding, because hiding clears deleteCell_.
    auto path = deleteConfirmationRow();
    hideDeleteConfirmation();
    auto ds = dataSource();
    if (path && ds)
        ds->commitEditingStyle(*this, CellEditingStyle::Delete, *path);
}

std::string TableView::describeContent() const {
    std::size_t rows = 0;
    for (auto& s : sections_)
        rows += s.rows.size();
    // Counts every row of every section, not only the rows that have cells.
    std::string out = fmt::format("sections={} rows={}", sections_.size(), rows);
    auto scroll = ScrollView::describeContent();
    if (!scroll.empty())
        out += " " + scroll;
    return out;
}

} // namespace platform
