// The forwarding table of the resource library and its slide rows, driven by taps on a table in a window.
#include "resources/CustomTableView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "resources/HitView.h"
#include "resources/MyTableViewCell.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// An owner answering with a fixed shape and noting what it hears.
class Owner : public CustomTableViewDataSource, public CustomTableViewDelegate {
public:
    explicit Owner(std::vector<int> rows) : rows_(std::move(rows)) {}

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows_.size()); }
    int numberOfRowsInTableView(TableView&, int section, CustomTableView& from) override {
        askedBy = &from;
        return rows_.at(static_cast<std::size_t>(section));
    }
    std::shared_ptr<TableViewCell> cellForRowInTableView(TableView& table, const IndexPath& path,
                                                         CustomTableView&) override {
        auto cell = std::dynamic_pointer_cast<MyTableViewCell>(table.dequeueReusableCell("cell"));
        if (!cell)
            cell = std::make_shared<MyTableViewCell>("cell");
        cell->titleTimeLab()->setText("row " + std::to_string(path.section) + "." + std::to_string(path.row));
        return cell;
    }
    double heightForRowAthIndexPath(TableView&, const IndexPath& path, CustomTableView&) override {
        return path.row == 0 ? 80 : 20;
    }
    void didSelectedRowAthIndexPath(TableView& table, const IndexPath& path, CustomTableView&) override {
        selected.push_back(path);
        selectedWhileTapped = table.indexPathForSelectedRow().has_value();
    }
    // The view has no load-more row, no refresh and no row menu: none of these is ever sent.
    void loadData(std::function<void(int)>, CustomTableView&) override { unexpected.push_back("loadData"); }
    void refreshData(std::function<void()>, CustomTableView&) override { unexpected.push_back("refreshData"); }
    void didDeleteCellAtIndexpath(TableView&, const IndexPath&, CustomTableView&) override {
        unexpected.push_back("didDeleteCellAtIndexpath");
    }
    void didLoadMoreCellAtIndexpath(TableView&, const IndexPath&, CustomTableView&) override {
        unexpected.push_back("didLoadMoreCellAtIndexpath");
    }

    std::vector<int> rows_;
    std::vector<std::string> unexpected;
    CustomTableView* askedBy = nullptr;
    std::vector<IndexPath> selected;
    bool selectedWhileTapped = true;
};

// Notes what each row reports.
class HideWatch : public SlideTableViewCellDelegate {
public:
    void didCellWillHide(SlideTableViewCell&) override { heard.push_back("didCellWillHide"); }
    void didCellHided(SlideTableViewCell& cell) override {
        heard.push_back("didCellHided");
        hidden.push_back(&cell);
    }
    void didCellWillShow(SlideTableViewCell&) override { heard.push_back("didCellWillShow"); }
    void didCellShowed(SlideTableViewCell&) override { heard.push_back("didCellShowed"); }
    void didCellClickedDeleteButton(SlideTableViewCell&) override { heard.push_back("didCellClickedDeleteButton"); }
    void didCellClickedMoreButton(SlideTableViewCell&) override { heard.push_back("didCellClickedMoreButton"); }
    std::vector<SlideTableViewCell*> hidden;
    std::vector<std::string> heard;
};

class CustomTableViewTest : public ::testing::Test {
protected:
    CustomTableViewTest() {
        EXPECT_TRUE(Application::shared().launch(std::make_shared<ApplicationDelegate>()));
        window->makeKeyAndVisible();
    }

    std::shared_ptr<CustomTableView> show(const std::shared_ptr<Owner>& owner) {
        auto view = CustomTableView::initWithFrame({0, 0, 320, 400});
        view->setDataSource(owner);
        view->setDelegate(owner);
        window->addSubview(view);
        view->homeTableView()->reloadData();
        return view;
    }

    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
};

TEST_F(CustomTableViewTest, TheTableShowsExactlyWhatTheOwnerAnswers) {
    auto owner = std::make_shared<Owner>(std::vector<int>{3, 1, 2});
    auto view = show(owner);
    const auto& table = view->homeTableView();
    EXPECT_EQ(table->frame(), (Rect{0, 0, 320, 400}));
    EXPECT_EQ(table->superview().get(), view.get());
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(owner->askedBy, view.get());
    // Every row is the owner's own, also where a longer earlier section reaches an index equal to a
    // count reported later: the view adds no row of its own.
    for (int section = 0; section < 3; ++section) {
        ASSERT_EQ(table->numberOfRowsInSection(section), owner->rows_[static_cast<std::size_t>(section)]);
        for (int row = 0; row < owner->rows_[static_cast<std::size_t>(section)]; ++row) {
            auto cell = scrollToCell<MyTableViewCell>(*table, {section, row});
            ASSERT_TRUE(cell) << section << "." << row;
            EXPECT_EQ(cell->titleTimeLab()->text(), "row " + std::to_string(section) + "." + std::to_string(row));
            EXPECT_EQ(cell->delegate().get(), view.get()) << "the view takes every slide row";
            EXPECT_EQ(table->rectForRowAtIndexPath({section, row}).height(), row == 0 ? 80 : 20);
        }
    }
    EXPECT_TRUE(owner->unexpected.empty()) << owner->unexpected.front();
}

TEST_F(CustomTableViewTest, WithoutAnOwnerOrWithNoSectionsTheTableIsEmpty) {
    auto lonely = CustomTableView::initWithFrame({0, 0, 320, 400});
    window->addSubview(lonely);
    lonely->homeTableView()->reloadData();
    EXPECT_EQ(lonely->homeTableView()->numberOfSections(), 0);

    auto owner = std::make_shared<Owner>(std::vector<int>{});
    auto view = show(owner);
    EXPECT_EQ(view->homeTableView()->numberOfSections(), 0);
    EXPECT_EQ(owner->askedBy, nullptr) << "nothing is asked about rows of no section";
}

TEST_F(CustomTableViewTest, ATappedRowIsDeselectedBeforeTheOwnerHearsOfIt) {
    auto owner = std::make_shared<Owner>(std::vector<int>{2, 2});
    auto view = show(owner);
    ASSERT_TRUE(scrollAndTapRow(*view->homeTableView(), {1, 1}));
    ASSERT_EQ(owner->selected.size(), 1u);
    EXPECT_EQ(owner->selected[0], (IndexPath{1, 1}));
    EXPECT_FALSE(owner->selectedWhileTapped);
    EXPECT_FALSE(view->homeTableView()->indexPathForSelectedRow());
}

TEST_F(CustomTableViewTest, AReusedRowComesBackClosedTouchableAndReported) {
    auto watch = std::make_shared<HideWatch>();
    auto cell = std::make_shared<MyTableViewCell>("cell");
    cell->setDelegate(watch);
    cell->setFrame({0, 0, 320, 80});
    cell->layoutSubviews();
    EXPECT_EQ(cell->moveContentView()->frame(), (Rect{0, 0, 320, 80}));
    EXPECT_EQ(cell->moveContentView()->backgroundColor(), Color::white());

    // Moved aside and some views made untouchable, as an open row would leave them.
    cell->moveContentView()->setFrame({-120, 0, 320, 80});
    for (const auto& subview : cell->contentView()->subviews())
        subview->setUserInteractionEnabled(false);
    cell->setSelected(true);
    EXPECT_EQ(cell->backgroundColor(), Color::white()) << "a selection shows no colour";

    cell->prepareForReuse();
    EXPECT_EQ(cell->moveContentView()->frame().x(), 0);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(cell->contentView()->clipsToBounds());
    for (const auto& subview : cell->contentView()->subviews())
        EXPECT_TRUE(subview->isUserInteractionEnabled());
    ASSERT_EQ(watch->hidden.size(), 1u);
    EXPECT_EQ(watch->hidden[0], cell.get());
    EXPECT_EQ(watch->heard, std::vector<std::string>{"didCellHided"}) << "the only report a row makes";
}

// A row left open (its moving content aside, its views untouchable) and selected as it scrolls out of view:
// the row that takes its cell shows its content in place, every view touchable.
TEST_F(CustomTableViewTest, ARowThatTakesTheCellOfAnOpenRowShowsItClosed) {
    auto owner = std::make_shared<Owner>(std::vector<int>{60});
    auto view = show(owner);
    const auto& table = view->homeTableView();
    auto cell = scrollToCell<MyTableViewCell>(*table, {0, 1});
    ASSERT_TRUE(cell);
    cell->moveContentView()->setFrame({-120, 0, 320, 20});
    for (const auto& subview : cell->contentView()->subviews())
        subview->setUserInteractionEnabled(false);
    cell->setSelected(true);

    ASSERT_TRUE(scrollToCell(*table, {0, 59}));
    auto path = table->indexPathForCell(cell.get());
    ASSERT_TRUE(path.has_value()) << "the cell shows a row further down";
    EXPECT_EQ(cell->titleTimeLab()->text(), "row 0." + std::to_string(path->row));
    EXPECT_EQ(cell->moveContentView()->frame(), (Rect{0, 0, 320, 20}));
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(cell->contentView()->clipsToBounds());
    for (const auto& subview : cell->contentView()->subviews())
        EXPECT_TRUE(subview->isUserInteractionEnabled());
    EXPECT_TRUE(scrollAndTapRow(*table, *path)) << "the row takes taps";
    ASSERT_EQ(owner->selected.size(), 1u);
    EXPECT_EQ(owner->selected[0], *path);
    EXPECT_TRUE(owner->unexpected.empty()) << owner->unexpected.front();
}

TEST_F(CustomTableViewTest, AResourceRowHoldsItsFiveViewsWhereTheLibraryFillsThem) {
    MyTableViewCell cell("cell");
    EXPECT_EQ(cell.dateLab()->frame(), (Rect{20, 0, 24, 50}));
    EXPECT_EQ(cell.monthLab()->frame(), (Rect{45, 8, 40, 50}));
    EXPECT_EQ(cell.imgView()->frame(), (Rect{90, 10, 60, 60}));
    EXPECT_EQ(cell.titleTimeLab()->frame(), (Rect{160, 15, 135, 20}));
    EXPECT_EQ(cell.titleLab()->frame(), (Rect{160, 35, 135, 35}));
    EXPECT_EQ(cell.titleLab()->numberOfLines(), 0);
    // The day and month are italic; the names upright.
    EXPECT_EQ(cell.dateLab()->font(), Font::italicSystem(16));
    EXPECT_EQ(cell.monthLab()->font(), Font::italicSystem(12));
    EXPECT_EQ(cell.titleTimeLab()->font(), Font::system(14));
    EXPECT_EQ(cell.titleLab()->font(), Font::system(12));
    EXPECT_EQ(cell.titleTimeLab()->superview(), cell.moveContentView());
}

// A delegate that lets a touch inside one view through and keeps every other touch for itself.
class OpenRowGate : public HitViewDelegate {
public:
    std::shared_ptr<View> hitViewHitTest(Point point, HitView& touchView) override {
        asked.push_back(point);
        askedBy = &touchView;
        return openRow->frame().contains(point) ? openRow : touchView.shared_from_this();
    }
    std::shared_ptr<View> openRow = std::make_shared<View>(Rect{0, 80, 320, 80});
    std::vector<Point> asked;
    HitView* askedBy = nullptr;
};

TEST_F(CustomTableViewTest, AHitViewSendsEachTouchWhereItsDelegateSaysAndNowhereWithoutOne) {
    auto hit = std::make_shared<HitView>(Rect{0, 0, 320, 400});
    EXPECT_EQ(hit->hitTest({10, 100}), nullptr) << "no delegate: the touch goes through";
    auto gate = std::make_shared<OpenRowGate>();
    hit->setDelegate(gate);
    EXPECT_EQ(hit->hitTest({10, 100}), gate->openRow);
    EXPECT_EQ(hit->hitTest({10, 300}), hit);
    ASSERT_EQ(gate->asked.size(), 2u);
    EXPECT_EQ(gate->asked[1], (Point{10, 300}));
    EXPECT_EQ(gate->askedBy, hit.get());
}

} // namespace
