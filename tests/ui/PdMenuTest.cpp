#include "ui/PdMenu.h"
#include "ui/PdMenuItem.h"
#include "ui/PdMenuOverlay.h"
#include "ui/PdMenuView.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace platform;
using platform::testing::ScreenDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What a menu's rows are sent to.
class Chooser {
public:
    void choose(PdMenuItem& item) {
        chosen.push_back(item.title());
        onMain.push_back(Context::current().runLoop().isMainThread());
    }
    std::vector<std::string> chosen;
    std::vector<bool> onMain;
};

std::vector<std::shared_ptr<PdMenuItem>> kindItems(const std::shared_ptr<Chooser>& chooser) {
    return {PdMenuItem::menuItem("图片作业", nullptr, chooser, &Chooser::choose),
            PdMenuItem::menuItem("音频作业", nullptr, chooser, &Chooser::choose),
            PdMenuItem::menuItem("视频作业", nullptr, chooser, &Chooser::choose)};
}

std::vector<std::shared_ptr<View>> rowsOf(const PdMenuView& menu) {
    return menu.contentView()->subviews();
}

std::shared_ptr<Button> buttonOf(const View& row) {
    for (auto& v : row.subviews())
        if (auto b = std::dynamic_pointer_cast<Button>(v))
            return b;
    return nullptr;
}

// Three titled rows, 4 CJK characters at bold 16 (64 wide): 104 by (10 + 3 x 32 + 2 x 2 + 10) = 120.
constexpr Size kThreeRows{104, 120};

TEST(PdMenuView, RowsTakeTheWidestTitleAndPictureAndAtLeast32Points) {
    TestApp app;
    auto chooser = std::make_shared<Chooser>();
    auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto picture = Image::fromColor(Color::red(), {24, 24});
    auto pressed = Image::fromColor(Color::blue(), {24, 24});
    auto withPicture = PdMenuItem::menuItem("图片作业", picture, chooser, &Chooser::choose);
    withPicture->setHighlightImage(pressed);
    auto plain = PdMenuItem::menuItem("音频作业", nullptr, chooser, &Chooser::choose);
    auto noTarget = PdMenuItem::menuItem("视频", nullptr, std::weak_ptr<void>{}, nullptr);

    auto menu = std::make_shared<PdMenuView>();
    menu->showMenuInView(host, {100, 20, 40, 30}, {withPicture, plain, noTarget});
    // Picture column 24 + 10 is added for enabled rows and rows with a picture: 64 + 34 + 40 = 138.
    // Height: the 24-point picture + 10 = 34 (more than the title's 19.088 + 10 and the 32 minimum).
    ASSERT_TRUE(menu->contentView());
    EXPECT_EQ(menu->contentView()->frame(), (Rect{0, 12, 138, 10 + 34 + 2 + 34 + 2 + 34 + 10}));
    auto rows = rowsOf(*menu);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->frame(), (Rect{0, 10, 138, 34}));
    EXPECT_EQ(rows[1]->frame(), (Rect{0, 46, 138, 34}));
    EXPECT_EQ(rows[2]->frame(), (Rect{0, 82, 138, 34}));

    auto first = buttonOf(*rows[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), (Rect{0, 0, 138, 34}));
    EXPECT_EQ(first->tag(), 0);
    EXPECT_EQ(first->titleForState(ControlState::Normal), "图片作业");
    EXPECT_EQ(first->titleColorForState(ControlState::Normal), Color::black());
    EXPECT_EQ(first->titleColorForState(ControlState::Highlighted), Color::white());
    EXPECT_EQ(first->imageForState(ControlState::Normal), picture);
    EXPECT_EQ(first->imageForState(ControlState::Highlighted), pressed);
    EXPECT_EQ(first->imageEdgeInsets(), (EdgeInsets{0, -20, 0, 0}));
    ASSERT_TRUE(first->backgroundImageForState(ControlState::Highlighted));
    EXPECT_EQ(first->backgroundImageForState(ControlState::Highlighted)->fillColor(), Color::fromHex(0x474747));
    EXPECT_EQ(buttonOf(*rows[1])->tag(), 1);

    // A separator under every row but the last, in the 2-point gap.
    auto separators = rows[0]->descendantsOfType<ImageView>();
    auto line = std::find_if(separators.begin(), separators.end(), [&](auto& v) { return v->superview() == rows[0]; });
    ASSERT_NE(line, separators.end());
    EXPECT_EQ((*line)->frame(), (Rect{20, 35, 98, 1}));
    EXPECT_EQ((*line)->contentMode(), ContentMode::Left);
    EXPECT_THAT(rows[2]->subviews(), IsEmpty()) << "a row without target or action stays empty";
    EXPECT_FALSE(noTarget->enabled());
}

TEST(PdMenuView, ATitleFontSetForTheAppMeasuresTheRows) {
    TestApp app;
    auto chooser = std::make_shared<Chooser>();
    auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
    PdMenu::setTitleFont(Font::system(20));
    auto menu = std::make_shared<PdMenuView>();
    menu->showMenuInView(host, {100, 20, 40, 30}, kindItems(chooser));
    EXPECT_EQ(menu->contentView()->frame().size.width, 4 * 20 + 40);

    TestApp next; // the setting belongs to its app
    EXPECT_FALSE(PdMenu::titleFont().has_value());
}

struct PlacementCase {
    const char* name;
    Size host;
    Rect target;
    PdMenuViewArrowDirection arrow;
    Rect frame;
    double arrowPosition;
    Point contentOrigin;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class PdMenuPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PdMenuPlacement, PointsAtTheRectangleFromTheSideWithRoom) {
    const auto& c = GetParam();
    TestApp app;
    auto chooser = std::make_shared<Chooser>();
    auto menu = std::make_shared<PdMenuView>();
    menu->showMenuInView(std::make_shared<View>(Rect{0, 0, 320, 480}), {100, 20, 40, 30}, kindItems(chooser));
    ASSERT_EQ(menu->contentView()->frame().size, kThreeRows);

    auto host = std::make_shared<View>(Rect{{0, 0}, c.host});
    menu->setupFrameInView(*host, c.target);
    EXPECT_EQ(menu->arrowDirection(), c.arrow);
    EXPECT_EQ(menu->frame(), c.frame);
    if (c.arrow != PdMenuViewArrowDirection::None) {
        EXPECT_EQ(menu->arrowPosition(), c.arrowPosition);
    }
    EXPECT_EQ(menu->contentView()->frame().origin, c.contentOrigin);
}

using Arrow = PdMenuViewArrowDirection;
INSTANTIATE_TEST_SUITE_P(
    Cases, PdMenuPlacement,
    ::testing::Values(
        PlacementCase{
            "BelowCentredOnTheRectangle", {320, 480}, {100, 50, 40, 30}, Arrow::Up, {68, 80, 104, 132}, 52, {0, 12}},
        // Pushed left to keep 5 points from the right edge; the arrow stays over the centre (305).
        PlacementCase{
            "BelowNearTheRightEdge", {320, 480}, {290, 50, 30, 30}, Arrow::Up, {211, 80, 104, 132}, 94, {0, 12}},
        PlacementCase{"BelowNearTheLeftEdge", {320, 480}, {0, 50, 20, 30}, Arrow::Up, {5, 80, 104, 132}, 5, {0, 12}},
        // Room below: 480 - 347 = 133 > 120 + 12; with 132 left it goes above.
        PlacementCase{
            "BelowWithOnePointToSpare", {320, 480}, {100, 317, 40, 30}, Arrow::Up, {68, 347, 104, 132}, 52, {0, 12}},
        PlacementCase{"AboveWhenBelowIsExactlyFull",
                      {320, 480},
                      {100, 318, 40, 30},
                      Arrow::Down,
                      {68, 186, 104, 132},
                      52,
                      {0, 0}},
        // Above needs more than 132 points over the rectangle.
        PlacementCase{
            "AboveWithOnePointToSpare", {320, 300}, {100, 133, 40, 40}, Arrow::Down, {68, 1, 104, 132}, 52, {0, 0}},
        PlacementCase{"RightWhenAboveIsExactlyFull",
                      {320, 300},
                      {100, 132, 40, 40},
                      Arrow::Left,
                      {140, 92, 116, 120},
                      60,
                      {12, 0}},
        // To the right, pushed up to keep 5 points from the bottom; the arrow stays at the centre (240).
        PlacementCase{
            "RightNearTheBottom", {320, 300}, {0, 130, 50, 220}, Arrow::Left, {50, 175, 116, 120}, 65, {12, 0}},
        PlacementCase{
            "LeftWhenNothingElseFits", {320, 300}, {250, 100, 60, 150}, Arrow::Right, {134, 115, 116, 120}, 60, {0, 0}},
        PlacementCase{"CentredWithoutArrowWhenNoSideHasRoom",
                      {200, 200},
                      {50, 50, 100, 100},
                      Arrow::None,
                      {48, 40, 104, 120},
                      0,
                      {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdMenuView, ArrowPointAndBackgroundFollowTheArrowsSide) {
    TestApp app;
    auto chooser = std::make_shared<Chooser>();
    auto menu = std::make_shared<PdMenuView>();
    menu->showMenuInView(std::make_shared<View>(Rect{0, 0, 320, 480}), {100, 20, 40, 30}, kindItems(chooser));
    auto host = std::make_shared<View>(Rect{0, 0, 320, 300});

    struct Case {
        Rect target;
        Point arrowPoint;
        Point tip;
        Point corner;
        Rect body;
        bool tinted; // the arrow takes the first (tint) colour
        Point gradientEnd;
    } cases[] = {
        // Up: frame (68, 80, 104, 132), arrow at 52.
        {{100, 50, 40, 30}, {120, 80}, {52, 0}, {64, 15}, {0, 12, 104, 120}, true, {0, 132}},
        // Down: frame (68, 1, 104, 132).
        {{100, 133, 40, 40}, {120, 133}, {52, 132}, {64, 117}, {0, 0, 104, 120}, false, {0, 120}},
        // Left: frame (140, 92, 116, 120), arrow at 60.
        {{100, 132, 40, 40}, {140, 152}, {0, 60}, {15, 48}, {12, 0, 104, 120}, true, {116, 0}},
        // Right: frame (134, 115, 116, 120), arrow at 60.
        {{250, 100, 60, 150}, {250, 175}, {116, 60}, {101, 48}, {0, 0, 104, 120}, false, {104, 0}},
    };
    PdMenu::setTintColor(Color::red());
    for (const auto& c : cases) {
        menu->setupFrameInView(*host, c.target);
        EXPECT_EQ(menu->arrowPoint(), c.arrowPoint);
        auto bg = menu->drawBackground(menu->bounds());
        ASSERT_TRUE(bg.hasArrow);
        EXPECT_EQ(bg.arrow[0], c.tip);
        EXPECT_EQ(bg.arrow[1], c.corner) << "12 to the side, 15 deep";
        EXPECT_EQ(bg.body, c.body);
        EXPECT_EQ(bg.cornerRadius, 8);
        EXPECT_EQ(bg.arrowColor, c.tinted ? Color::red() : Color::white());
        EXPECT_EQ(bg.from, Color::red());
        EXPECT_EQ(bg.to, Color::white());
        EXPECT_EQ(bg.gradientStart, bg.body.origin);
        EXPECT_EQ(bg.gradientEnd, c.gradientEnd);
    }
    PdMenu::setTintColor(std::nullopt);
    menu->setupFrameInView(View(Rect{0, 0, 200, 200}), {50, 50, 100, 100});
    EXPECT_EQ(menu->arrowPoint(), (Point{100, 100})) << "the centre without an arrow";
    auto bg = menu->drawBackground(menu->bounds());
    EXPECT_FALSE(bg.hasArrow);
    EXPECT_EQ(bg.from, Color::white());
    EXPECT_EQ(bg.body, (Rect{0, 0, 104, 120}));

    auto line = PdMenuView::gradientLine({64, 1});
    EXPECT_EQ(line->size(), (Size{64, 1}));
    EXPECT_THAT(line->drawing(), HasSubstr("0:0.1 0.2:0.4 0.5:0.7 0.8:0.4 1:0.1"));
}

// A list screen with a publish button that opens the menu of homework kinds.
class KindsScreen : public ViewController {
public:
    std::shared_ptr<Button> publish;
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();

    void viewDidLoad() override {
        setTitle("作业列表");
        publish = std::make_shared<Button>(ButtonType::Custom, Rect{250, 10, 60, 30});
        publish->setTitle("发布");
        std::weak_ptr<KindsScreen> weak = std::static_pointer_cast<KindsScreen>(shared_from_this());
        publish->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock())
                PdMenu::showMenuInView(self->view(), self->publish->frame(), kindItems(self->chooser));
        });
        view()->addSubview(publish);
    }
};

class PdMenuOnScreen : public ::testing::Test {
protected:
    PdMenuOnScreen() {
        window->setRootViewController(NavigationController::create(screen));
        window->makeKeyAndVisible();
    }
    std::shared_ptr<PdMenuOverlay> overlay() const {
        auto all = screen->view()->descendantsOfType<PdMenuOverlay>();
        return all.empty() ? nullptr : all.front();
    }

    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<KindsScreen> screen = std::make_shared<KindsScreen>();
    ScreenDriver driver;
};

TEST_F(PdMenuOnScreen, ARowIsChosenByItsTitleAndTheMenuCloses) {
    ASSERT_TRUE(driver.tap("发布")) << driver.lastError();
    auto cover = overlay();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frame(), screen->view()->bounds());
    auto menu = PdMenu::sharedMenu()->menuView();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->superview(), cover);
    EXPECT_EQ(menu->alpha(), 1);
    EXPECT_EQ(menu->arrowDirection(), PdMenuViewArrowDirection::Up);
    EXPECT_FALSE(driver.isShowing("音频作业")) << "the rows show once the menu has grown";
    ASSERT_TRUE(driver.advance(0.2));
    EXPECT_TRUE(driver.isShowing("音频作业"));
    EXPECT_THAT(driver.dumpScreen(), HasSubstr("PdMenuView"));

    EXPECT_FALSE(driver.tap(screen->publish)) << "the overlay covers the screen";
    ASSERT_TRUE(driver.tap("视频作业")) << driver.lastError();
    EXPECT_THAT(screen->chooser->chosen, ElementsAre("视频作业"));
    EXPECT_THAT(screen->chooser->onMain, ElementsAre(true));
    EXPECT_FALSE(driver.isShowing("视频作业")) << "the rows go at once";
    ASSERT_TRUE(driver.advance(0.19));
    EXPECT_TRUE(overlay()) << "the menu is still shrinking";
    ASSERT_TRUE(driver.advance(0.01));
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(menu->superview());
    ASSERT_TRUE(driver.tap("发布")) << "the screen can be touched again: " << driver.lastError();
}

TEST_F(PdMenuOnScreen, ATapOutsideClosesItWithoutAChoice) {
    int singleTaps = 0;
    auto observer =
        app.context().notifications().observe(PdMenuOverlay::kSingleTapNotification, [&](const Notification& n) {
            EXPECT_FALSE(n.object);
            ++singleTaps;
        });
    ASSERT_TRUE(driver.tap("发布"));
    ASSERT_TRUE(driver.advance(0.2));
    auto cover = overlay();
    ASSERT_TRUE(cover);
    ASSERT_TRUE(cover->simulateTapAt({10, 400}));
    EXPECT_EQ(singleTaps, 1);
    ASSERT_TRUE(driver.advance(0.2));
    EXPECT_FALSE(overlay());
    EXPECT_THAT(screen->chooser->chosen, IsEmpty());

    // A tap on the menu's box beside the rows closes it too.
    ASSERT_TRUE(driver.tap("发布"));
    ASSERT_TRUE(driver.advance(0.2));
    auto menu = PdMenu::sharedMenu()->menuView();
    ASSERT_TRUE(menu->simulateTapAt({50, 15}));
    ASSERT_TRUE(driver.advance(0.2));
    EXPECT_FALSE(overlay());
    EXPECT_THAT(screen->chooser->chosen, IsEmpty());
    EXPECT_EQ(singleTaps, 2);
}

TEST_F(PdMenuOnScreen, ANewMenuReplacesTheOpenOneAtOnce) {
    ASSERT_TRUE(driver.tap("发布"));
    auto first = PdMenu::sharedMenu()->menuView();
    auto second = std::make_shared<Chooser>();
    PdMenu::showMenuInView(screen->view(), {10, 10, 40, 30},
                           {PdMenuItem::menuItem("通知", nullptr, second, &Chooser::choose)});
    EXPECT_FALSE(first->superview()) << "no shrinking: gone at once";
    EXPECT_EQ(screen->view()->descendantsOfType<PdMenuOverlay>().size(), 1u);
    ASSERT_TRUE(driver.advance(0.2));
    EXPECT_FALSE(driver.isShowing("图片作业"));
    ASSERT_TRUE(driver.tap("通知")) << driver.lastError();
    EXPECT_THAT(second->chosen, ElementsAre("通知"));
    EXPECT_THAT(screen->chooser->chosen, IsEmpty());
}

TEST_F(PdMenuOnScreen, TurningTheDeviceClosesTheMenu) {
    ASSERT_TRUE(driver.tap("发布"));
    ASSERT_TRUE(PdMenu::sharedMenu()->observesOrientation());
    app.context().notifications().post(Application::WillChangeStatusBarOrientationNotification);
    EXPECT_FALSE(overlay()) << "closed at once";
    EXPECT_FALSE(PdMenu::sharedMenu()->menuView());
    EXPECT_FALSE(PdMenu::sharedMenu()->observesOrientation());

    ASSERT_TRUE(driver.tap("发布"));
    PdMenu::dismissMenu();
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(PdMenu::sharedMenu()->observesOrientation());
}

TEST(PdMenuItem, TheActionReachesALivingTargetOnTheMainThread) {
    TestApp app;
    auto chooser = std::make_shared<Chooser>();
    auto item = PdMenuItem::menuItem("图片作业", nullptr, chooser, &Chooser::choose);
    EXPECT_TRUE(item->enabled());
    EXPECT_THAT(item->description(), HasSubstr("图片作业"));
    EXPECT_THAT(item->description(), HasSubstr("PdMenuItem"));

    // From another thread: the call runs on the main loop, and performAction waits until it has run. The
    // target's operation looks whether the caller has gone on meanwhile (waiting a little for it).
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool returnedBeforeTheActionEnded = false;
    auto watching = std::make_shared<Chooser>();
    auto watched = PdMenuItem::menuItem("音频作业", nullptr, std::weak_ptr<void>(watching),
                                        [&](const std::shared_ptr<void>& target, PdMenuItem& chosen) {
                                            static_cast<Chooser*>(target.get())->choose(chosen);
                                            std::unique_lock lock(mutex);
                                            returnedBeforeTheActionEnded = changed.wait_for(
                                                lock, std::chrono::milliseconds(100), [&] { return returned; });
                                        });
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workerThread;
    std::thread worker([&] {
        workerThread = std::this_thread::get_id();
        watched->performAction();
        std::lock_guard lock(mutex);
        returned = true;
        changed.notify_all();
    });
    ASSERT_TRUE(app.runUntil([&] {
        std::lock_guard lock(mutex);
        return returned;
    }));
    worker.join();
    EXPECT_NE(workerThread, mainThread);
    EXPECT_THAT(watching->chosen, ElementsAre("音频作业"));
    EXPECT_THAT(watching->onMain, ElementsAre(true)) << "the action ran on the calling thread";
    EXPECT_FALSE(returnedBeforeTheActionEnded) << "performAction went on before the action had run";

    // On the main thread the call is made at once.
    item->performAction();
    EXPECT_THAT(chooser->chosen, ElementsAre("图片作业"));
    EXPECT_THAT(chooser->onMain, ElementsAre(true));

    auto noAction = PdMenuItem::menuItem("空", nullptr, chooser, static_cast<void (Chooser::*)(PdMenuItem&)>(nullptr));
    EXPECT_FALSE(noAction->enabled());
    noAction->performAction();

    std::weak_ptr<Chooser> gone = chooser;
    chooser.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(item->enabled()) << "the target is held weakly";
    item->performAction(); // nothing to send it to
}

TEST(PdMenuItem, ARowWhoseTargetHasGoneIsEmptyAndCannotBeChosen) {
    TestApp app;
    auto window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto kept = std::make_shared<Chooser>();
    auto item = PdMenuItem::menuItem("离开", nullptr, std::make_shared<Chooser>(), &Chooser::choose);
    PdMenu::showMenuInView(root->view(), {100, 20, 40, 30},
                           {PdMenuItem::menuItem("留下", nullptr, kept, &Chooser::choose), item});
    ScreenDriver driver;
    ASSERT_TRUE(driver.advance(0.2));
    EXPECT_TRUE(driver.isShowing("留下"));
    EXPECT_FALSE(driver.isShowing("离开"));
    auto rows = rowsOf(*PdMenu::sharedMenu()->menuView());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->frame().height(), rows[0]->frame().height()) << "its share of the height all the same";
}

TEST_F(PdMenuOnScreen, TurningTheDeviceInAScriptClosesTheMenu) {
    std::ostringstream output;
    platform::testing::ScriptRunner runner{driver, output};
    ASSERT_TRUE(runner.runLine("tap 发布")) << output.str();
    ASSERT_TRUE(driver.advance(0.2));
    ASSERT_TRUE(driver.isShowing("图片作业"));
    ASSERT_TRUE(runner.runLine("turn landscape")) << output.str();
    EXPECT_FALSE(driver.isShowing("图片作业"));
    EXPECT_FALSE(overlay());
    EXPECT_THAT(output.str().substr(output.str().rfind("> turn landscape")), ::testing::Not(HasSubstr("PdMenuView")));
    EXPECT_THAT(screen->chooser->chosen, IsEmpty());
    ASSERT_TRUE(runner.runLine("tap 发布")) << "the screen takes touches again: " << output.str();
}

} // namespace
