/*
 * Tests the table view's row geometry, cell reuse, selection, editing, batched updates and
 * scrolling. ListScreen acts as both data source and delegate: it serves row texts from nested
 * vectors, answers selection and editing questions from its flags, and counts the calls the table
 * makes. Rows default to 44 points, and section headers with a title take 22. LongTableTest fills
 * one section with 1,000 rows in a 460-point table to check that only rows in view get cells, and
 * that cells move between rows as the list scrolls. The last test measures the table's lookups per
 * row through TableViewTestApi, to show that the cost per row does not grow with the list's
 * length.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/support/TableViewTestApi.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A screen's list: rows of texts per section, heights per row, a log of what the table said.
class ListScreen : public TableViewDataSource, public TableViewDelegate {
public:
    // Outer index is the section and inner index the row: by default one section of three rows.
    std::vector<std::vector<std::string>> rows{{"a", "b", "c"}};
    // A row without an entry gets nullopt, which leaves the height to the table: 44 points in the
    // tests below.
    std::map<IndexPath, double> heights;
    std::vector<std::string> log;
    // Counts only cells created after an empty dequeue. With reuses false, each cell is new but
    // goes through the reuse branch, so it is not counted.
    int cellsMade = 0;
    int cellsAsked = 0;
    // The table asks once per row on each load, whether the row is in view or not.
    int heightsAsked = 0;
    bool editable = false;
    // When set, every selection is moved to this row instead of the one tapped.
    std::optional<IndexPath> redirect;
    // When true, willSelect returns nullopt, so a tap selects nothing and no delegate call
    // follows.
    bool refuseSelection = false;
    // Cells of the reuse identifier "cell", dequeued; false: a new cell without one for every row.
    bool reuses = true;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int section) override { return int(rows[std::size_t(section)].size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        ++cellsAsked;
        // The dequeue gives null when no cell waits under "cell", and then a new cell is made with
        // that identifier.
        auto cell = reuses ? table.dequeueReusableCell("cell") : std::make_shared<TableViewCell>();
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
            ++cellsMade;
        } else {
            // Empty the content view before reuse, as the screens do.
            for (auto& v : std::vector(cell->contentView()->subviews()))
                v->removeFromSuperview();
        }
        cell->textLabel()->setText(rows[std::size_t(path.section)][std::size_t(path.row)]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
        // Only section 1 has a header title, so in plain style only it gets header room.
        return section == 1 ? std::optional<std::string>("第二组") : std::nullopt;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
        ++heightsAsked;
        auto it = heights.find(path);
        return it == heights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        if (refuseSelection)
            return std::nullopt;
        return redirect ? *redirect : path;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        log.push_back("select " + path.describe());
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& path) override {
        log.push_back("deselect " + path.describe());
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    // Only deletions are handled. The model row is erased before deleteRows, so the table's row
    // count matches the data source when it asks again.
    void commitEditingStyle(TableView& table, CellEditingStyle style, const IndexPath& path) override {
        if (style != CellEditingStyle::Delete)
            return;
        auto& section = rows[std::size_t(path.section)];
        section.erase(section.begin() + path.row);
        table.deleteRows({path}, TableViewRowAnimation::Fade);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // root holds the table, so root->layoutIfNeeded lays it out and loads its rows.
        root->addSubview(table);
        table->setDataSource(screen);
        table->setDelegate(screen);
    }
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (auto& cell : table->visibleCells())
            out.push_back(cell->textLabel()->text());
        return out;
    }

    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    // 460 points of height: the scroll and visible-row numbers below are worked from this.
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 460});
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
};

TEST_F(TableViewTest, FirstLayoutLoadsEveryRowWithItsHeight) {
    // Row 0 is at 0 with height 44, row 1 at 44 with height 80, row 2 at 124 with height 44.
    // Content is 44 + 80 + 44 = 168, and y 130 falls in row 2.
    screen->heights[{0, 1}] = 80;
    root->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_THAT(shownTexts(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), (Rect{0, 0, 320, 44}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 44, 320, 80}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame(), (Rect{0, 124, 320, 44}));
    EXPECT_EQ(table->contentSize(), (Size{320, 168}));
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 130}), (IndexPath{0, 2}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), nullptr);
}

TEST_F(TableViewTest, HeadersFootersAndTableViewsStack) {
    screen->rows = {{"a"}, {"b", "c"}};
    auto header = std::make_shared<View>(Rect{0, 0, 10, 100});
    table->setTableHeaderView(header);
    table->setTableFooterView(std::make_shared<View>(Rect{0, 0, 10, 30}));
    // Table header 0 to 100, row a 100 to 144, section 1 header 144 to 166, rows b and c 166 to
    // 254. The footer starts at 254 and adds 30, ending at 284.
    table->reloadData();
    // Plain style: a section gets header room only when it has a header.
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 144, 320, 22}));
    EXPECT_EQ(table->headerViewForSection(1)->displayedText(), "第二组");
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 166);
    // The table header keeps its height but is stretched to the table's width.
    EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 100}));
    EXPECT_EQ(table->tableFooterView()->frame().y(), 254);
    EXPECT_EQ(table->contentSize().height, 284);
}

// Sections that each have a header and footer view of their own, named after the section and the load.
class SectionedScreen : public ListScreen {
public:
    std::string load = "first";
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
        auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
        label->setText(fmt::format("{} header {}", load, section));
        return label;
    }
    std::shared_ptr<View> viewForFooterInSection(TableView&, int section) override {
        auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
        label->setText(fmt::format("{} footer {}", load, section));
        return label;
    }
};

// The loop goes through 30, 40, 7, 0 and 12 sections, each holding one row.
TEST_F(TableViewTest, AReloadedTableHoldsTheHeadersAndFootersOfItsNewSectionsOnly) {
    auto sectioned = std::make_shared<SectionedScreen>();
    table->setDataSource(sectioned);
    table->setDelegate(sectioned);
    std::vector<std::shared_ptr<View>> firstViews;
    // Sections grow, shrink to none and grow again: each load's views, in place, and none of an earlier load.
    for (const auto& [load, sections] : std::vector<std::pair<std::string, int>>{
             {"first", 30}, {"second", 40}, {"third", 7}, {"fourth", 0}, {"fifth", 12}}) {
        SCOPED_TRACE(load);
        sectioned->load = load;
        sectioned->rows.assign(std::size_t(sections), {"row"});
        table->reloadData();
        ASSERT_EQ(table->numberOfSections(), sections);
        std::vector<std::string> shown;
        // Only direct subviews are read, so cell labels inside content views are not counted. The
        // exact match then says every section's header and footer is in the table and none of an
        // earlier load is.
        for (const auto& view : table->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(view))
                shown.push_back(label->text());
        std::vector<std::string> expected;
        for (int s = 0; s < sections; ++s) {
            expected.push_back(fmt::format("{} header {}", load, s));
            expected.push_back(fmt::format("{} footer {}", load, s));
            const auto header = table->headerViewForSection(s);
            ASSERT_TRUE(header);
            EXPECT_EQ(header->displayedText(), fmt::format("{} header {}", load, s));
            EXPECT_EQ(header->superviewPtr(), table.get());
            EXPECT_EQ(header->frame(), table->rectForHeaderInSection(s));
            EXPECT_EQ(table->footerViewForSection(s)->displayedText(), fmt::format("{} footer {}", load, s));
            if (load == "first")
                firstViews.insert(firstViews.end(), {header, table->footerViewForSection(s)});
        }
        EXPECT_THAT(shown, ::testing::UnorderedElementsAreArray(expected));
    }
    // Each header and footer of the first load has been taken out of the table.
    for (const auto& view : firstViews)
        EXPECT_EQ(view->superviewPtr(), nullptr);
}

TEST_F(TableViewTest, ReloadReusesCellsByIdentifier) {
    table->reloadData();
    auto first = table->visibleCells();
    EXPECT_EQ(screen->cellsMade, 3);
    screen->rows[0] = {"x", "y"};
    // The three cells go back to the pool, two are handed out for x and y, and one waits, so no
    // cell is made.
    table->reloadData();
    EXPECT_EQ(screen->cellsMade, 3);
    EXPECT_THAT(shownTexts(), ElementsAre("x", "y"));
    EXPECT_EQ(table->reusableCellCount("cell"), 1u);
    EXPECT_EQ(table->dequeueReusableCell("other"), nullptr) << "a cell waits under its own identifier only";
    // The reused cells are among the first ones, and a cell on screen is never also in the pool.
    for (auto& cell : table->visibleCells())
        EXPECT_NE(std::find(first.begin(), first.end(), cell), first.end());
    screen->rows[0] = {"1", "2", "3", "4"};
    // The two cells in view and the one waiting cover three of the four rows, so one new cell is
    // made and the pool ends empty.
    table->reloadData();
    EXPECT_EQ(screen->cellsMade, 4);
    EXPECT_EQ(table->reusableCellCount("cell"), 0u);
    EXPECT_EQ(table->dequeueReusableCell("cell"), nullptr);
}

TEST_F(TableViewTest, AReusedCellShowsItsTextAfterItsContentWasEmptied) {
    table->reloadData();
    table->reloadData(); // every cell comes from the pool and is emptied first
    for (auto& cell : table->visibleCells()) {
        ASSERT_EQ(cell->textLabel()->superview(), cell->contentView());
        EXPECT_FALSE(cell->textLabel()->isHidden());
    }
    EXPECT_THAT(shownTexts(), ElementsAre("a", "b", "c"));
}

TEST_F(TableViewTest, RegisteredCellsAndBlankCellsForMissingOnes) {
    struct NoCells : TableViewDataSource {
        int numberOfRowsInSection(TableView&, int) override { return 2; }
    };
    auto none = std::make_shared<NoCells>();
    table->setDataSource(none);
    // A data source that gives only row counts still gets a blank cell for each row from the
    // table.
    table->reloadData();
    ASSERT_EQ(table->visibleCells().size(), 2u);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 1}), nullptr);

    int made = 0;
    // The factory is called by a dequeue of "made" when nothing waits under that identifier. The
    // Subtitle style gives the cell a detail label.
    table->registerCell("made", [&](const std::string& id) {
        ++made;
        return std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, id);
    });
    auto cell = table->dequeueReusableCell("made");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "made");
    EXPECT_NE(cell->detailTextLabel(), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(TableViewTest, TappingRowsSelectsThroughTheDelegate) {
    root->layoutIfNeeded();
    EXPECT_TRUE(table->tapRow({0, 1}));
    // Tapping another row sends the deselect of the old row before the select of the new one.
    EXPECT_TRUE(table->tapRow({0, 2}));
    EXPECT_THAT(screen->log, ElementsAre("select [0,1]", "deselect [0,1]", "select [0,2]"));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    // Row 9 does not exist in three rows, so the tap fails.
    EXPECT_FALSE(table->tapRow({0, 9}));

    screen->log.clear();
    screen->redirect = IndexPath{0, 0};
    // The tap on row 1 is moved to row 0, and the previous selection, row 2, is deselected first.
    EXPECT_TRUE(table->tapRow({0, 1}));
    EXPECT_THAT(screen->log, ElementsAre("deselect [0,2]", "select [0,0]"));

    screen->log.clear();
    screen->refuseSelection = true;
    // The tap still counts as handled, but the refused selection tells the delegate nothing.
    EXPECT_TRUE(table->tapRow({0, 1}));
    EXPECT_THAT(screen->log, IsEmpty());
}

TEST_F(TableViewTest, SelectionInCodeTellsNoOneAndSurvivesReload) {
    root->layoutIfNeeded();
    // Selection in code calls no delegate, and a reload keeps the row selected.
    table->selectRowAtIndexPath({0, 1});
    table->reloadData();
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    table->deselectRowAtIndexPath({0, 1}, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    // A selection of a row that is gone is dropped.
    table->selectRowAtIndexPath({0, 2});
    // The data shrinks to one row, so the selected row 2 no longer exists after the reload.
    screen->rows[0] = {"a"};
    table->reloadData();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_THAT(screen->log, IsEmpty());
}

TEST_F(TableViewTest, TapsAreRefusedWhenTheRowCannotBeTouched) {
    root->layoutIfNeeded();
    table->setAllowsSelection(false);
    EXPECT_FALSE(table->tapRow({0, 0}));
    table->setAllowsSelection(true);
    // A HUD over the screen takes the tap away from the rows.
    auto hud = ProgressHUD::showHUDAddedTo(root, false);
    EXPECT_FALSE(table->tapRow({0, 0}));
    hud->hide(false);
    // A tap recognizer on the screen's view takes the tap, and the row is not selected.
    auto anywhere = std::make_shared<TapGestureRecognizer>();
    root->addGestureRecognizer(anywhere);
    // The recognizer cancels touches in the view by default, so the tap is handled but the row is
    // not selected. Once it no longer cancels, the tap selects.
    EXPECT_TRUE(table->tapRow({0, 0}));
    EXPECT_THAT(screen->log, IsEmpty());
    anywhere->setCancelsTouchesInView(false);
    EXPECT_TRUE(table->tapRow({0, 0}));
    EXPECT_THAT(screen->log, ElementsAre("select [0,0]"));
}

TEST_F(TableViewTest, SwipeToDeleteCommitsOnlyEditableRows) {
    root->layoutIfNeeded();
    // Row 1 is not editable yet, so it cannot be swiped.
    EXPECT_FALSE(table->swipeToDelete({0, 1}));
    screen->editable = true;
    EXPECT_EQ(table->deleteConfirmationTitle({0, 1}), "Delete");
    // The commit erases b from the model and deletes its row, leaving a and c.
    EXPECT_TRUE(table->swipeToDelete({0, 1}));
    EXPECT_THAT(shownTexts(), ElementsAre("a", "c"));
    EXPECT_FALSE(table->swipeToDelete({0, 5}));
}

TEST_F(TableViewTest, UpdatesReloadOnceAtTheEnd) {
    root->layoutIfNeeded();
    table->beginUpdates();
    screen->rows[0].push_back("d");
    // Inside the update block the table keeps the old count of 3 until endUpdates reloads.
    table->insertRows({{0, 3}}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
}

TEST_F(TableViewTest, ScrollsToRows) {
    // 30 rows of 44 points make 1,320 points of content.
    screen->rows[0].assign(30, "row");
    root->layoutIfNeeded();
    EXPECT_EQ(table->contentSize().height, 30 * 44);
    table->scrollToRowAtIndexPath({0, 10}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 440);
    table->scrollToRowAtIndexPath({0, 10}, TableViewScrollPosition::Middle, false);
    // Middle centres the row: its centre at 440 + 22 = 462, less half the height, 230, gives 232.
    EXPECT_EQ(table->contentOffset().y, 440 + 22 - 230);
    table->scrollToRowAtIndexPath({0, 29}, TableViewScrollPosition::Top, false);
    // Top for row 29 would be 1,276, but the offset is held to 1,320 - 460 = 860.
    EXPECT_EQ(table->contentOffset().y, 30 * 44 - 460); // no further than the end
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::None, false);
    EXPECT_EQ(table->contentOffset().y, 0);
}

// A list far longer than the table: 1,000 rows of 44 points in a table 460 points high.
class LongTableTest : public TableViewTest {
protected:
    void SetUp() override {
        TableViewTest::SetUp();
        // The fixture's three rows are replaced with "row 0" to "row 999".
        screen->rows[0].clear();
        for (int i = 0; i < 1000; ++i)
            screen->rows[0].push_back("row " + std::to_string(i));
    }
    std::vector<int> shownRows() {
        std::vector<int> out;
        for (auto& path : table->indexPathsForVisibleRows())
            out.push_back(path.row);
        return out;
    }
};

TEST_F(LongTableTest, AReloadAsksEveryHeightButCellsOnlyForTheRowsInView) {
    root->layoutIfNeeded();
    // Every row's height is needed for the content size, 1,000 × 44 = 44,000, so all heights are
    // asked even though few rows show.
    EXPECT_EQ(screen->heightsAsked, 1000);
    EXPECT_EQ(table->contentSize().height, 44000);
    // 460 points show rows 0 to 10 (the last one in part).
    EXPECT_EQ(screen->cellsAsked, 11);
    EXPECT_EQ(screen->cellsMade, 11);
    EXPECT_EQ(shownRows().front(), 0);
    EXPECT_EQ(shownRows().back(), 10);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 11}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 999}), nullptr);
    // Places of rows out of view are known all the same.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 999}), (Rect{0, 999 * 44, 320, 44}));
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 999 * 44 + 1}), (IndexPath{0, 999}));

    screen->rows[0].push_back("row 1000");
    table->reloadData();
    // The 11 cells in view go back to the pool and serve the same 11 rows, so none is made.
    EXPECT_EQ(screen->cellsAsked, 22) << "a reload asks again only for the rows in view";
    EXPECT_EQ(screen->cellsMade, 11);
}

TEST_F(LongTableTest, ScrollingGivesCellsOfRowsLeavingToRowsComingIn) {
    root->layoutIfNeeded();
    const auto firstCells = table->visibleCells();
    // At 22,000 the view covers rows 500 to 510, and the cells of rows 0 to 10 move over to them.
    ASSERT_TRUE(table->simulateScroll({0, 500 * 44}));
    EXPECT_EQ(shownRows().front(), 500);
    EXPECT_EQ(shownRows().back(), 510);
    EXPECT_THAT(shownTexts(), ::testing::Contains("row 505"));
    EXPECT_EQ(screen->cellsMade, 11) << "the cells of rows 0-10 show rows 500-510";
    for (auto& cell : table->visibleCells()) {
        EXPECT_NE(std::find(firstCells.begin(), firstCells.end(), cell), firstCells.end());
        EXPECT_EQ(cell->superviewPtr(), table.get());
        EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*table->indexPathForCell(cell.get())));
    }
    EXPECT_EQ(table->reusableCellCount("cell"), 0u);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);

    // 30 points further: row 511 comes in at the bottom, row 500 still shows its last 14 points.
    table->setContentOffset({0, 500 * 44 + 30});
    EXPECT_EQ(shownRows().front(), 500);
    EXPECT_EQ(shownRows().back(), 511);
    EXPECT_EQ(screen->cellsMade, 12);
    // Back to the top: the first rows show their own texts again.
    table->setContentOffset({0, 0});
    EXPECT_EQ(shownRows().front(), 0);
    EXPECT_EQ(shownTexts().front(), "row 0");
    // Eleven rows need eleven of the twelve cells, so one waits in the pool.
    EXPECT_EQ(table->reusableCellCount("cell"), 1u);
    EXPECT_EQ(screen->cellsMade, 12);
    // Only the cells of rows in view are in the table.
    std::size_t cellsInTable = 0;
    for (auto& v : table->subviews())
        cellsInTable += dynamic_cast<TableViewCell*>(v.get()) != nullptr;
    EXPECT_EQ(cellsInTable, 11u);
}

TEST_F(LongTableTest, ARowIsInViewWhileAnyPointOfItShows) {
    root->layoutIfNeeded();
    struct Case {
        double offset;
        int first, last;
    } cases[] = {
        {43, 0, 11}, // row 0's last point still shows
        {44, 1, 11}, // row 0 has gone; row 11 (484-528) reaches 504
        {24, 0, 10}, // row 10 (440-484) reaches 484, and row 11 starts at 484
        {25, 0, 11}, // 485: row 11's first point shows
    };
    // A row shows when it starts above the bottom edge (offset + 460) and ends below the offset. A
    // row touching either edge with no height inside does not count.
    for (auto& c : cases) {
        SCOPED_TRACE(c.offset);
        table->setContentOffset({0, c.offset});
        EXPECT_EQ(shownRows().front(), c.first);
        EXPECT_EQ(shownRows().back(), c.last);
    }
}

TEST_F(LongTableTest, ATallerTableShowsMoreRowsAtItsNextLayout) {
    root->layoutIfNeeded();
    // The new height takes effect at the next layout: 568 / 44 ≈ 12.9, so rows 0 to 12.
    table->setFrame({0, 0, 320, 568});
    root->layoutIfNeeded();
    EXPECT_EQ(shownRows().back(), 12); // 568 points: rows 0 to 12
}

TEST_F(LongTableTest, SelectionAndEditingFollowTheRowNotTheCell) {
    root->layoutIfNeeded();
    // Editing mode blocks taps unless selection during editing is allowed as well.
    table->setEditing(true);
    table->setAllowsSelectionDuringEditing(true);
    ASSERT_TRUE(table->tapRow({0, 3}));
    auto selectedCell = table->cellForRowAtIndexPath({0, 3});
    // At 4,400 row 3 is out of view, so its cell has been handed to a row further down.
    table->setContentOffset({0, 100 * 44});
    // The cell that showed row 3 shows another row now, unselected.
    auto path = table->indexPathForCell(selectedCell.get());
    ASSERT_TRUE(path.has_value());
    EXPECT_NE(path->row, 3);
    EXPECT_FALSE(selectedCell->isSelected());
    for (auto& cell : table->visibleCells())
        EXPECT_TRUE(cell->isEditing());
    EXPECT_FALSE(table->tapRow({0, 3})) << "a row out of view cannot be tapped";
    table->setContentOffset({0, 0});
    // The selection is kept by row, so whichever cell shows row 3 again is selected.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
}

TEST_F(LongTableTest, ACellHighlightedWhenItsRowLeftComesBackPlainForTheNextRow) {
    root->layoutIfNeeded();
    // A finger held on row 3 highlights it; the list is scrolled on before the finger lifts.
    auto cell = table->cellForRowAtIndexPath({0, 3});
    // Highlights row 3's cell, then taps row 4 and highlights that cell too, before scrolling both
    // rows out of view.
    cell->setHighlighted(true);
    ASSERT_TRUE(table->tapRow({0, 4}));
    table->cellForRowAtIndexPath({0, 4})->setHighlighted(true);
    table->setContentOffset({0, 100 * 44});
    auto path = table->indexPathForCell(cell.get());
    ASSERT_TRUE(path.has_value()) << "the cell shows a row further down";
    EXPECT_FALSE(cell->isHighlighted());
    for (auto& shown : table->visibleCells()) {
        EXPECT_FALSE(shown->isHighlighted()) << shown->textLabel()->text();
        EXPECT_FALSE(shown->isSelected()) << shown->textLabel()->text();
        EXPECT_FALSE(shown->textLabel()->isHighlighted()) << shown->textLabel()->text();
    }
}

TEST_F(LongTableTest, TheDeleteButtonGoesWithItsRowOutOfView) {
    screen->editable = true;
    root->layoutIfNeeded();
    // The delete button belongs to row 2 while it is in view. Scrolling it out dismisses the
    // confirmation and deletes nothing.
    ASSERT_TRUE(table->showDeleteConfirmation({0, 2}));
    auto cell = table->cellForRowAtIndexPath({0, 2});
    table->setContentOffset({0, 50 * 44});
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(table->deleteConfirmationRow(), std::nullopt);
    for (auto& v : cell->subviews())
        EXPECT_EQ(dynamic_cast<Button*>(v.get()), nullptr) << "the reused cell keeps no delete button";
    EXPECT_FALSE(table->showDeleteConfirmation({0, 2})) << "a row out of view cannot be swiped";
    EXPECT_FALSE(table->swipeToDelete({0, 2}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 1000);
}

// A table as tall as its list shows every row at once (a post's comment lines): what its bookkeeping looks up
// for a row stays the same at any length, loaded, reloaded over the cells it shows (given back to the pool and
// handed out again) and scrolled, with reused cells and with new ones.
TEST_F(TableViewTest, EveryRowShownCostsTheSameLookupsAtAnyLength) {
    // Builds a table as tall as its rows, so every row shows. It loads, reloads, scrolls 44 points
    // and back, and then divides the table's lookups by the row count.
    const auto perRow = [&](int rows, bool reuses) {
        auto list = std::make_shared<ListScreen>();
        list->reuses = reuses;
        list->rows[0].clear();
        for (int i = 0; i < rows; ++i)
            list->rows[0].push_back(std::to_string(i));
        auto tall = std::make_shared<TableView>(Rect{0, 0, 320, 44.0 * rows});
        tall->setDataSource(list);
        tall->setDelegate(list);
        // Added to root so root's layout loads the table, and removed at the end so tables from
        // earlier calls do not stay in root.
        root->addSubview(tall);
        root->layoutIfNeeded();
        tall->reloadData();
        tall->setContentOffset({0, 44});
        tall->setContentOffset({0, 0});
        EXPECT_EQ(tall->visibleCells().size(), std::size_t(rows));
        // Layout and reload each ask for every row once, so at least two calls per row.
        EXPECT_GE(list->cellsAsked, 2 * rows);
        EXPECT_EQ(tall->indexPathForCell(tall->cellForRowAtIndexPath({0, rows - 1}).get()), (IndexPath{0, rows - 1}));
        tall->removeFromSuperview();
        return double(TableViewTestApi(*tall).lookups()) / rows;
    };
    for (const bool reuses : {true, false}) {
        SCOPED_TRACE(reuses ? "reused cells" : "new cells");
        const double few = perRow(100, reuses);
        EXPECT_LT(few, 20);
        // 3,200 rows may cost at most 5% more lookups per row than 100 rows, so the lookups per
        // row stay level as the list grows.
        EXPECT_LE(perRow(3200, reuses), few * 1.05);
    }
}

} // namespace
