#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace platform {

class Button;
class TableView;

// Where a table's rows come from. Every operation has an empty default; a table without a data source
// shows nothing.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int /*section*/) { return 0; }
    // An empty answer gets a blank cell (the platform would stop the app).
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) { return nullptr; }
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int) { return std::nullopt; }
    // Swipe-to-delete needs a row that can be edited (answer true where the screen commits edits).
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual void commitEditingStyle(TableView&, CellEditingStyle, const IndexPath&) {}
};

// What a table tells and asks about its rows (also its scroll view delegate). Empty answers
// (nullopt) mean "the table's own value".
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Answer another row to select it instead, or nullopt to select nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) { return path; }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual CellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return CellEditingStyle::Delete;
    }
    virtual std::optional<std::string> titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
};

enum class TableViewStyle { Plain, Grouped };
enum class CellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// A list of rows in sections. reloadData() asks the delegate for the height of every row and lays the
// table out: the table header view, then per section its header, rows and footer, then the table footer
// view; the content size is their total height. Only the rows in the visible part (the bounds) have a
// cell, asked of the data source when the row comes into view: a row that leaves the view (a scroll, a
// reload) gives its cell back to the reuse pool of its identifier, and dequeueReusableCell() hands it
// out again, so a long list costs the cells of one screenful. Row edits (insert, delete, reload of rows
// or sections) reload the whole table. The first layout loads the table when no one has yet.
class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> ds) { dataSource_ = std::move(ds); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Sets both the table delegate and the scroll view delegate.
    void setDelegate(const std::shared_ptr<TableViewDelegate>& d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
    CellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(CellSeparatorStyle s) { separatorStyle_ = s; }
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) { separatorColor_ = c; }
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& e) { separatorInset_ = e; }
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Reuse: a cell made for the identifier when the pool has none (registered factory), or empty.
    void registerCell(const std::string& identifier, CellFactory factory);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // How many cells wait in the pool under the identifier.
    std::size_t reusableCellCount(const std::string& identifier) const;

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    // Edits between these reload once, at the end.
    void beginUpdates();
    void endUpdates();

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell of a row in view; empty for a row out of view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    Rect rectForRowAtIndexPath(const IndexPath& path) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    std::shared_ptr<View> headerViewForSection(int section) const;
    std::shared_ptr<View> footerViewForSection(int section) const;

    // Selection in code: the delegate is not told, as on the platform.
    void selectRowAtIndexPath(const IndexPath& path, bool animated = false,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated = false);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

    // A person taps the row: the touch checks of View, then the delegate's will-select and
    // did-select. False when the touch was refused or the row is not in view.
    bool tapRow(const IndexPath& path);
    // A person swipes the row and taps its delete button: the data source commits the deletion.
    // False when the row cannot be edited or not touched.
    bool swipeToDelete(const IndexPath& path);
    // A person swipes the row left: when the data source lets it be deleted, its delete button shows
    // at the row's right end (on one row at a time), and a tap on it commits the deletion. False when
    // the row cannot be deleted. A reload, or a swipe right on the row, takes the button away.
    bool showDeleteConfirmation(const IndexPath& path);
    void hideDeleteConfirmation();
    // The delete button while one shows, and its row.
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
    std::optional<IndexPath> deleteConfirmationRow() const;
    // The text of the delete button the swipe shows ("Delete" unless the delegate names one).
    std::string deleteConfirmationTitle(const IndexPath& path);

    // A change of the content offset brings the rows now in view.
    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;

    // The selection a tap makes (used by cells): will-select, deselect the old row, did-select.
    bool userSelectRow(const IndexPath& path);

protected:
    std::string describeContent() const override;

private:
    friend class TableViewTestApi;
    // For TableViewTestApi: the rows the bookkeeping looked up, and the cells and subviews it passed over (in
    // the reuse pool, taking cells off), since the table was made: in proportion to the rows shown.
    std::size_t lookups() const { return lookups_; }

    struct Row {
        double y = 0;
        double height = 0;
        std::shared_ptr<TableViewCell> cell;
    };
    struct Section {
        double headerY = 0, headerHeight = 0, footerY = 0, footerHeight = 0;
        std::shared_ptr<View> header, footer;
        std::vector<Row> rows;
    };
    const Row* rowAt(const IndexPath& path) const;
    Row* rowAt(const IndexPath& path);
    // Lays out the headers, footers and the rows' places, then the rows in view.
    void placeAll();
    // Gives the cells of rows gone out of view back to the pool, then asks cells for the rows come in.
    void showVisibleRows();
    void showCell(const IndexPath& path, Row& row);
    // A row's cell, taken from it; nullptr when it has none.
    std::shared_ptr<TableViewCell> takeCell(Row& row);
    // Gives cells taken from their rows back to the pool, off the table in one pass.
    void enqueueCells(std::vector<std::shared_ptr<TableViewCell>> cells);
    bool canDeleteRow(const IndexPath& path);
    void commitDelete();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    CellSeparatorStyle separatorStyle_ = CellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::fromRGB255(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_, tableFooterView_, backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    bool loaded_ = false;
    bool reloading_ = false;
    bool showingRows_ = false;
    bool reloadPending_ = false;
    int updateDepth_ = 0;
    std::vector<Section> sections_;
    std::set<IndexPath> selected_;
    std::set<IndexPath> shown_; // the rows that have a cell
    // The row of each cell shown, so a cell finds its row without a walk of the rows shown.
    std::unordered_map<const TableViewCell*, IndexPath> rowOfCell_;
    ReusePool<TableViewCell> pool_;
    // The cells waiting in the pool: a cell the data source made or dequeued needs no search of it.
    std::unordered_set<const TableViewCell*> pooled_;
    mutable std::size_t lookups_ = 0;
    double laidOutWidth_ = -1;
    std::shared_ptr<Button> deleteButton_;
    std::weak_ptr<TableViewCell> deleteCell_;
};

} // namespace platform
