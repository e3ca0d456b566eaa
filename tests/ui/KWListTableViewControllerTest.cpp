/*
 * Tests the class list, a full-screen control placed 59 points down. It holds a 150-point-wide
 * table and reports to its delegate the value paired with a tapped row. setClassName fills the
 * rows and sizes the table, and setClassArray supplies the values, matched to rows by index. The
 * tests cover the sizing rule, the emptying of reused cells, and lookup by index with a weakly
 * held delegate. Through FilterScreen on a real window, they also show that a row tap reports a
 * value while a tap beside the table fires the control's own TouchUpInside action.
 */
#include "ui/KWListTableViewController.h"

#include "platform/testing/ScreenDriver.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform;
using platform::testing::ScreenDriver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps every value the list reports, in order.
class RecordingListDelegate : public KWListTableView {
public:
    void upDateByClass(const std::string& value) override { values.push_back(value); }
    std::vector<std::string> values;
};

// Gives n distinct row texts ("班级0", "班级1", ...) so only their count matters.
std::vector<std::string> texts(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back("班级" + std::to_string(i));
    return out;
}

// The table height is rows × 40, capped at screen height − 114. On 568, 11 rows give 440, but 12
// rows (480) stop at 454. On 480, 9 rows give 360, but 10 rows (400) stop at 366.
TEST(KWListTableViewController, TheTableIs40PointsARowUpToTheScreenLess114) {
    struct Case {
        Size screen;
        std::size_t rows;
        double height;
    } cases[] = {
        {{320, 568}, 0, 0},    {{320, 568}, 1, 40},   {{320, 568}, 3, 120}, {{320, 568}, 11, 440},
        {{320, 568}, 12, 454}, {{320, 568}, 40, 454}, {{320, 480}, 9, 360}, {{320, 480}, 10, 366},
    };
    for (const auto& c : cases) {
        TestApp app;
        // The screen size is set before init, and the list's frame takes that size.
        DeviceProfile::current().setScreenBounds(c.screen);
        auto list = KWListTableViewController::init();
        EXPECT_EQ(list->backgroundColor(), Color::clear());
        EXPECT_EQ(list->tableView()->backgroundColor(), Color::white());
        list->setClassName(texts(c.rows));
        // The frame starts 59 points down yet is the full screen height tall.
        EXPECT_EQ(list->frame(), (Rect{0, 59, c.screen.width, c.screen.height}));
        // x 85 with width 150 leaves 85 points on each side of a 320-point screen.
        EXPECT_EQ(list->tableView()->frame(), (Rect{85, 0, 150, c.height})) << c.rows << " rows";
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), int(c.rows));
    }
}

TEST(KWListTableViewController, RowsShowTheTextsAndReusedCellsAreEmptiedFirst) {
    TestApp app;
    auto list = KWListTableViewController::init();
    list->setClassName({"全部班级", "一年级1班", "一年级2班"});
    auto table = list->tableView();
    auto first = scrollToCell(*table, {0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "cell");
    EXPECT_EQ(first->style(), TableViewCellStyle::Default);
    EXPECT_EQ(first->textLabel()->text(), "全部班级");
    EXPECT_EQ(scrollToCell(*table, {0, 2})->textLabel()->text(), "一年级2班");
    EXPECT_THAT(list->mutabaleArray(), ElementsAre("全部班级", "一年级1班", "一年级2班"));

    // Something a screen put into a row is gone when the cell comes back for another text. Every row gets
    // a stale label, so whichever cell the table hands back carries one.
    std::vector<std::shared_ptr<TableViewCell>> shown;
    // A stale label goes into each of the three cells, so whichever one the table hands back
    // carries one.
    for (int row = 0; row < 3; ++row) {
        auto cell = scrollToCell(*table, {0, row});
        auto stale = std::make_shared<Label>(Rect{0, 0, 10, 10});
        stale->setText("旧" + std::to_string(row));
        cell->contentView()->addSubview(stale);
        shown.push_back(cell);
    }
    // With two texts, one of the three cells is left unused in the reuse queue.
    list->setClassName({"查看全部", "只看本校"});
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto again = scrollToCell(*table, {0, row});
        // Cells are compared by pointer, so a match means a cell was reused rather than newly
        // made.
        EXPECT_NE(std::find(shown.begin(), shown.end(), again), shown.end()) << "the table reused a cell";
        EXPECT_EQ(again->textLabel()->text(), row == 0 ? "查看全部" : "只看本校");
        for (auto& v : again->contentView()->subviews())
            EXPECT_EQ(v, again->textLabel()) << "only the text label is left";
    }
    // The table itself does not empty a cell: the one left waiting for reuse still shows its old label.
    auto waiting = table->dequeueReusableCell("cell");
    ASSERT_TRUE(waiting);
    EXPECT_NE(std::find(shown.begin(), shown.end(), waiting), shown.end());
    const auto& left = waiting->contentView()->subviews();
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const auto& v) {
        auto label = std::dynamic_pointer_cast<Label>(v);
        return label && label->text().starts_with("旧");
    }));
}

// The micro-education tab's filter: a title button opens the list over the screen.
class FilterScreen : public ViewController, public KWListTableView {
public:
    std::shared_ptr<KWListTableViewController> list;
    std::vector<std::string> chosen;
    int hides = 0;

    void viewDidLoad() override {
        setTitle("微教育");
        auto behind = std::make_shared<Label>(Rect{0, 300, 320, 40});
        behind->setText("文章");
        view()->addSubview(behind);
        list = KWListTableViewController::init();
        // The screen makes itself the delegate; the list holds it weakly.
        list->setDelegate(std::static_pointer_cast<FilterScreen>(shared_from_this()));
        // The action captures a weak pointer, so the screen does not keep itself alive through its
        // list's action.
        std::weak_ptr<FilterScreen> weak = std::static_pointer_cast<FilterScreen>(shared_from_this());
        list->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) {
                ++self->hides;
                self->list->setHidden(true);
            }
        });
        view()->addSubview(list);
        // The values are set before the texts, and row i reports value i.
        list->setClassArray({"0", "1"});
        list->setClassName({"查看全部", "只看本校"});
    }
    void upDateByClass(const std::string& value) override { chosen.push_back(value); }
};

class KWListOnScreen : public ::testing::Test {
protected:
    KWListOnScreen() {
        // The screen is the navigation root; its viewDidLoad builds the list when the window shows
        // it.
        window->setRootViewController(NavigationController::create(screen));
        window->makeKeyAndVisible();
    }
    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<FilterScreen> screen = std::make_shared<FilterScreen>();
    ScreenDriver driver;
};

TEST_F(KWListOnScreen, ATappedRowReportsItsValueAndTheListStays) {
    ASSERT_TRUE(driver.tap("只看本校")) << driver.lastError();
    EXPECT_THAT(screen->chosen, ElementsAre("1"));
    EXPECT_EQ(screen->hides, 0) << "a row is not the control's own touch";
    EXPECT_FALSE(screen->list->isHidden()) << "the screen hides it, not the list";
    // The tapped row stays selected: {0, 1} is section 0, row 1.
    EXPECT_EQ(screen->list->tableView()->indexPathForSelectedRow(), (IndexPath{0, 1}));
    // The second tap goes through the table helper and reports row 0's value, "0".
    ASSERT_TRUE(scrollAndTapRow(*screen->list->tableView(), {0, 0}));
    EXPECT_THAT(screen->chosen, ElementsAre("1", "0"));
}

TEST_F(KWListOnScreen, ATapBesideTheTableIsTheControlsOwn) {
    // The "文章" label lies under the full-screen list, so the driver cannot tap it.
    EXPECT_FALSE(driver.tap("文章")) << "the list lies over the screen";
    // (20, 200) is in the list's coordinates, left of the table at x 85, so the tap is the
    // control's own touch.
    ASSERT_TRUE(screen->list->simulateTapAt({20, 200}));
    EXPECT_EQ(screen->hides, 1);
    EXPECT_THAT(screen->chosen, IsEmpty());
    // Once hidden, the list's rows are gone from the screen and the label behind shows.
    EXPECT_FALSE(driver.isShowing("只看本校"));
    EXPECT_TRUE(driver.isShowing("文章"));
}

TEST(KWListTableViewController, TheValueIsPickedByTheRowsIndex) {
    TestApp app;
    auto delegate = std::make_shared<RecordingListDelegate>();
    auto list = KWListTableViewController::init();
    list->setDelegate(delegate);
    // The first two rows share a text but not a value, so the reported value shows that lookup
    // goes by row index.
    list->setClassArray({"20140011", "20140012", "20140021"});
    list->setClassName({"一年级1班", "一年级1班", "一年级2班"});
    auto table = list->tableView();
    ASSERT_TRUE(table->userSelectRow({0, 1}));
    ASSERT_TRUE(table->userSelectRow({0, 0}));
    EXPECT_THAT(delegate->values, ElementsAre("20140012", "20140011"));

    // A row the screen gave no value for reports nothing.
    list->setClassArray({"20140011"});
    // Row 2 has no value once the array holds one entry, so nothing is reported.
    ASSERT_TRUE(table->userSelectRow({0, 2}));
    EXPECT_THAT(delegate->values, ElementsAre("20140012", "20140011"));

    // The delegate is held weakly.
    list->setClassArray({"a", "b", "c"});
    delegate.reset();
    EXPECT_FALSE(list->delegate());
    // With the delegate gone, selecting a row still succeeds and reports to no one.
    EXPECT_TRUE(table->userSelectRow({0, 1}));
}

} // namespace
