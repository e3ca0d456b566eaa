// The script steps for every gesture a person makes, on real views: a picture with tap, double-tap,
// long-press and pinch recognizers, a list whose rows can be deleted and which refreshes and pages when
// pulled, picker wheels, a field, a photo album, the device's orientation and the manual clock.
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PhotoChooser.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/TestApp.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace platform;
using platform::testing::ScreenDriver;
using platform::testing::ScriptRunner;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// A list of rows ("第1行" ...) of which all but the last can be deleted; a pull past the top asks for a
// refresh and one past the bottom for the next page, as the app's pull-to-refresh lists do.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> rows{"第1行", "第2行", "第3行", "第4行", "第5行"};
    std::vector<std::string> events;

    int numberOfRowsInSection(TableView&, int) override { return int(rows.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
        auto cell = std::make_shared<TableViewCell>();
        cell->textLabel()->setText(rows[std::size_t(path.row)]);
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath& path) override { return path.row + 1 < int(rows.size()); }
    void commitEditingStyle(TableView& table, CellEditingStyle, const IndexPath& path) override {
        events.push_back("delete " + rows[std::size_t(path.row)]);
        rows.erase(rows.begin() + path.row);
        table.reloadData();
    }
    std::optional<std::string> titleForDeleteConfirmationButton(TableView&, const IndexPath&) override {
        return "删除";
    }
    void scrollViewDidEndDragging(ScrollView& view, bool) override {
        const double y = view.contentOffset().y;
        if (y <= view.minContentOffset().y - 60)
            events.push_back("refresh");
        else if (y >= view.maxContentOffset().y + 60)
            events.push_back("next page");
        else
            events.push_back(fmt::format("dragged to {}", y));
    }
};

// Wheels: a grade wheel, and a picker with a hundreds and a units wheel.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::string> log;
    int numberOfComponentsInPickerView(PickerView& picker) override { return picker.tag() == 1 ? 1 : 2; }
    int numberOfRowsInComponent(PickerView& picker, int) override { return picker.tag() == 1 ? 3 : 10; }
    std::optional<std::string> titleForRow(PickerView& picker, int row, int) override {
        static const char* grades[] = {"七年级", "八年级", "九年级"};
        return picker.tag() == 1 ? grades[row] : std::to_string(row);
    }
    void didSelectRow(PickerView& picker, int row, int component) override {
        log.push_back(fmt::format("picker {} wheel {} row {}", picker.tag(), component, row));
    }
};

// The album picker's stand-in: a view showing two photos.
class Album : public View, public PhotoChooser {
public:
    using View::View;
    std::vector<std::string> chosen;
    bool choosePhoto(const std::string& name, std::string& why) override {
        if (name != "IMG_0001.JPG" && name != "IMG_0002.JPG") {
            why = "the album has no photo \"" + name + "\"";
            return false;
        }
        chosen.push_back(name);
        return true;
    }
};

class GestureScreen : public ViewController, public TextFieldDelegate {
public:
    std::vector<std::string> events;
    std::shared_ptr<ImageView> photo;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<Wheels> wheels = std::make_shared<Wheels>();
    std::shared_ptr<PickerView> gradePicker, numberPicker;
    std::shared_ptr<TextField> note;
    bool keepText = false; // the note's delegate refuses deletions

    void viewDidLoad() override {
        auto v = view();
        photo = std::make_shared<ImageView>(Rect{20, 80, 100, 100});
        photo->setImage(Image::named("头像"));
        photo->setUserInteractionEnabled(true);
        auto record = [this](const char* what) { return [this, what](GestureRecognizer&) { events.push_back(what); }; };
        auto twice = std::make_shared<TapGestureRecognizer>(record("double tap"));
        twice->setNumberOfTapsRequired(2);
        auto once = std::make_shared<TapGestureRecognizer>(record("tap"));
        once->requireGestureRecognizerToFail(twice);
        auto hold = std::make_shared<LongPressGestureRecognizer>([this](LongPressGestureRecognizer& r) {
            if (r.state() == GestureState::Began)
                events.push_back("long press");
        });
        auto pinch = std::make_shared<PinchGestureRecognizer>([this](PinchGestureRecognizer& r) {
            if (r.state() == GestureState::Ended)
                events.push_back(fmt::format("pinch {}", r.scale()));
        });
        for (const auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>{once, twice, hold, pinch})
            photo->addGestureRecognizer(recognizer);
        v->addSubview(photo);

        table = std::make_shared<TableView>(Rect{0, 200, 320, 140});
        table->setDataSource(rows);
        table->setDelegate(rows);
        v->addSubview(table);

        note = std::make_shared<TextField>(Rect{20, 350, 280, 30});
        note->setPlaceholder("备注");
        note->setDelegate(std::static_pointer_cast<GestureScreen>(shared_from_this()));
        v->addSubview(note);

        // Added right to left: the wheels are counted by where they are, not by when they were added.
        numberPicker = std::make_shared<PickerView>(Rect{150, 390, 160, 170});
        gradePicker = std::make_shared<PickerView>(Rect{20, 390, 120, 170});
        gradePicker->setTag(1);
        numberPicker->setTag(2);
        for (auto& picker : {numberPicker, gradePicker}) {
            picker->setDataSource(wheels);
            picker->setDelegate(wheels);
            v->addSubview(picker);
        }
    }
    bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) override {
        return !(keepText && replacement.empty());
    }
};

class ScriptGesturesTest : public ::testing::Test {
protected:
    ScriptGesturesTest() {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    // The lines' steps; true when none of them failed (the runner counts failures from its start).
    bool run(const std::string& script) {
        const int before = runner.failures();
        std::istringstream in(script);
        runner.run(in);
        return runner.failures() == before;
    }
    std::vector<std::string> blocks() const { return scriptSteps(output.str()); }

    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<GestureScreen> screen = std::make_shared<GestureScreen>();
    ScreenDriver driver;
    std::ostringstream output;
    ScriptRunner runner{driver, output};
};

TEST_F(ScriptGesturesTest, APictureIsTouchedByItsNameWithEveryGesture) {
    ASSERT_TRUE(run("tap 头像\n"
                    "double-tap 头像\n"
                    "long-press 头像\n"
                    "pinch 头像 out 3\n"
                    "pinch 头像 in\n"))
        << output.str();
    EXPECT_THAT(screen->events, ElementsAre("tap", "double tap", "long press", "pinch 3", "pinch 0.5"));

    EXPECT_FALSE(run("tap 风景\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 6: nothing on screen shows \"风景\""));
    // A view that shows a text is named by its text, not by its picture.
    auto titled = std::make_shared<Button>(ButtonType::Custom, Rect{150, 80, 100, 40});
    titled->setTitle("保存");
    titled->setImage(Image::named("头像"));
    screen->view()->addSubview(titled);
    EXPECT_THAT(driver.findAllByPicture("头像"), ElementsAre(screen->photo));
}

TEST_F(ScriptGesturesTest, PickTurnsTheWheelCountedFromTheLeft) {
    ASSERT_TRUE(run("pick 1 八年级\n"
                    "pick 3 7\n"
                    "pick 2 1\n"))
        << output.str();
    EXPECT_THAT(screen->wheels->log,
                ElementsAre("picker 1 wheel 0 row 1", "picker 2 wheel 1 row 7", "picker 2 wheel 0 row 1"));
    EXPECT_THAT(blocks().back(), HasSubstr("PickerView [\"八年级\"] tag=1"));
    EXPECT_THAT(blocks().back(), HasSubstr("PickerView [\"1\" | \"7\"] tag=2"));

    EXPECT_FALSE(run("pick 4 1\n"
                     "pick 1 十年级\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 4: the screen shows 3 wheel(s)"));
    EXPECT_THAT(output.str(), HasSubstr("! line 5: wheel 1 has no row \"十年级\" (rows: 七年级, 八年级, 九年级)"));
    EXPECT_EQ(screen->wheels->log.size(), 3u);
}

TEST_F(ScriptGesturesTest, SwipingARowLeftShowsItsDeleteButtonWhichDeletesIt) {
    ASSERT_TRUE(run("swipe 第2行 left\n")) << output.str();
    EXPECT_THAT(blocks().back(), HasSubstr("Button \"删除\""));
    EXPECT_THAT(screen->rows->events, IsEmpty()) << "nothing is deleted before the button is tapped";
    ASSERT_TRUE(run("tap 删除\n")) << output.str();
    EXPECT_THAT(screen->rows->events, ElementsAre("delete 第2行"));
    EXPECT_THAT(screenOf(blocks().back()), Not(HasSubstr("第2行")));
    EXPECT_THAT(screenOf(blocks().back()), Not(HasSubstr("删除")));

    // A swipe back to the right puts the button away; the last row cannot be deleted.
    ASSERT_TRUE(run("swipe 第1行 left\n"
                    "swipe 第1行 right\n"
                    "swipe 第5行 left\n"))
        << output.str();
    EXPECT_THAT(blocks()[2], HasSubstr("删除"));
    EXPECT_THAT(screenOf(blocks()[3]), Not(HasSubstr("删除")));
    EXPECT_THAT(screenOf(blocks()[4]), Not(HasSubstr("删除")));
    EXPECT_FALSE(run("tap 删除\n"));
    EXPECT_THAT(screen->rows->rows, ElementsAre("第1行", "第3行", "第4行", "第5行"));
}

TEST_F(ScriptGesturesTest, ScrollAndPullMoveTheListAsAFingerWould) {
    // Five rows of 44 in 140 points: the list scrolls by at most 80.
    ASSERT_TRUE(run("scroll down 30\n"
                    "scroll 第1行 down\n"
                    "scroll up 10\n"
                    "pull-down\n"
                    "pull-up 第2行\n"))
        << output.str();
    EXPECT_THAT(screen->rows->events,
                ElementsAre("dragged to 30", "dragged to 80", "dragged to 70", "refresh", "next page"));
    EXPECT_THAT(blocks()[1], HasSubstr("TableView sections=1 rows=5 offset=(0,80)"));
    EXPECT_EQ(screen->table->contentOffset().y, 80) << "the pulled list springs back to its end";

    EXPECT_FALSE(run("scroll 头像 down\n"
                     "scroll sideways\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 6: \"头像\" is not in a scroll view"));
    EXPECT_THAT(output.str(), HasSubstr("! line 7: usage: scroll [TARGET] up|down|left|right [POINTS]"));
    // A list that does not scroll takes no pull, whatever an earlier touch was refused for.
    screen->table->setScrollEnabled(false);
    EXPECT_FALSE(run("long-press 第2行\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 8: nothing took the touch"));
    EXPECT_FALSE(run("pull-down\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 9: TableView sections=1 rows=5 offset=(0,80) took no pull\n"));
}

TEST_F(ScriptGesturesTest, ARowOutOfTheListsViewIsReachedByScrolling) {
    // Five rows of 44 in 140 points: the fifth, from 176 down, is below the list's end.
    EXPECT_FALSE(run("tap 第5行\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 1: nothing on screen shows \"第5行\" (as a text or a picture's "
                                        "name); what is out of a list's view shows once scrolled to\n"));
    EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 4}), nullptr);
    ASSERT_TRUE(run("scroll down\n"
                    "tap 第5行\n"))
        << output.str();
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    // The first row has left the view the other way.
    EXPECT_FALSE(run("tap 第1行\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 4: nothing on screen shows \"第1行\" (as a text or a picture's "
                                        "name); what is out of a list's view shows once scrolled to\n"));
    // Where nothing can be scrolled to, the step says only what is missing.
    screen->table->setScrollEnabled(false);
    EXPECT_FALSE(run("tap 第1行\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 5: nothing on screen shows \"第1行\" (as a text or a picture's "
                                        "name)\n"));
}

TEST_F(ScriptGesturesTest, ClearAndReplaceFindTheFieldByItsPlaceholder) {
    ASSERT_TRUE(run("type 备注 abc\n"
                    "clear 备注\n"))
        << output.str();
    EXPECT_EQ(screen->note->text(), "");
    ASSERT_TRUE(run("type 备注 old\n"
                    "replace 备注 \"new text\"\n"))
        << output.str();
    EXPECT_EQ(screen->note->text(), "new text");
    EXPECT_THAT(blocks().back(), HasSubstr("TextField \"new text\""));

    screen->keepText = true;
    EXPECT_FALSE(run("replace 备注 other\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 5: TextField \"new text\" [editing] refused a deletion"));
    EXPECT_EQ(screen->note->text(), "new text");
}

TEST_F(ScriptGesturesTest, APhotoIsChosenInTheAlbumOnScreen) {
    EXPECT_FALSE(run("choose-photo IMG_0001.JPG\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 1: no photo album is shown"));

    auto album = std::make_shared<Album>(Rect{0, 0, 320, 568});
    screen->view()->addSubview(album);
    ASSERT_TRUE(run("choose-photo IMG_0002.JPG\n")) << output.str();
    EXPECT_THAT(album->chosen, ElementsAre("IMG_0002.JPG"));
    EXPECT_FALSE(run("choose-photo IMG_9999.JPG\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 3: the album has no photo \"IMG_9999.JPG\""));
    album->setHidden(true);
    EXPECT_FALSE(run("choose-photo IMG_0001.JPG\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 4: no photo album is shown"));
}

TEST_F(ScriptGesturesTest, TurningTheDeviceTellsWhoListens) {
    // The orientation each notification found: it comes before the device turns.
    std::vector<DeviceOrientation> told;
    auto observer = app.context().notifications().observe(
        Application::WillChangeStatusBarOrientationNotification,
        [&](const Notification&) { told.push_back(Application::shared().deviceOrientation()); });
    ASSERT_TRUE(run("turn landscape\n")) << output.str();
    EXPECT_EQ(Application::shared().deviceOrientation(), DeviceOrientation::Landscape);
    EXPECT_THAT(told, ElementsAre(DeviceOrientation::Portrait));
    ASSERT_TRUE(run("turn landscape\nturn portrait\n")) << output.str();
    EXPECT_THAT(told, ElementsAre(DeviceOrientation::Portrait, DeviceOrientation::Landscape))
        << "a device already held so does not turn";
    EXPECT_EQ(Application::shared().deviceOrientation(), DeviceOrientation::Portrait);
}

TEST_F(ScriptGesturesTest, AdvanceMovesTheManualClockAtOnce) {
    bool fired = false;
    app.runLoop().postDelayed(30, [&] { fired = true; });
    const double start = app.clock().now();
    ASSERT_TRUE(run("advance 29.5\n")) << output.str();
    EXPECT_FALSE(fired);
    ASSERT_TRUE(run("advance 0.5\n")) << output.str();
    EXPECT_TRUE(fired);
    EXPECT_DOUBLE_EQ(app.clock().now() - start, 30);
}

TEST(ScriptAdvance, IsRefusedOnTheSystemClock) {
    TestApp app; // for its temporary home
    auto context = Context::create({app.home() / "system", std::make_shared<SystemClock>(), {}});
    context->makeCurrent();
    ScreenDriver driver;
    std::ostringstream output;
    ScriptRunner runner{driver, output};
    EXPECT_FALSE(runner.runLine("advance 1"));
    EXPECT_THAT(output.str(), HasSubstr("! line 1: advance needs the manual clock: start harbor-quill with "
                                        "--manual-clock"));
    context->resignCurrent();
    app.context().makeCurrent();
}

} // namespace
