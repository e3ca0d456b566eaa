#include "platform/testing/ScreenDriver.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using platform::testing::ScreenDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A small login-like screen: a title label, two fields, a button, a hidden button, a button inside a
// container with touches off, and a label placed above the top of the screen.
class SampleScreen : public ViewController, public TextFieldDelegate {
public:
    std::shared_ptr<Label> heading;
    std::shared_ptr<TextField> account, password;
    std::shared_ptr<Button> login, hiddenButton, lockedButton;
    std::shared_ptr<View> locked;
    std::vector<std::string> events;
    std::string refuse; // characters the account field refuses

    void viewDidLoad() override {
        setTitle("登录");
        auto v = view();
        v->setBackgroundColor(Color::white());
        heading = std::make_shared<Label>(Rect{20, 80, 200, 20});
        heading->setText("欢迎");
        v->addSubview(heading);

        account = std::make_shared<TextField>(Rect{87, 240, 185, 40});
        account->setPlaceholder("请输入账号");
        account->setTag(100);
        account->addAction(ControlEvent::EditingChanged,
                           [this](Control&) { events.push_back("changed " + account->text()); });
        v->addSubview(account);
        password = std::make_shared<TextField>(Rect{87, 300, 185, 40});
        password->setPlaceholder("请输入密码");
        password->setSecureTextEntry(true);
        password->setTag(200);
        v->addSubview(password);

        login = std::make_shared<Button>(ButtonType::Custom, Rect{38, 360, 245, 45});
        login->setTitle("登录");
        login->setTitle("登录中", ControlState::Selected);
        login->addAction(ControlEvent::TouchUpInside, [this](Control&) { events.push_back("login"); });
        v->addSubview(login);

        hiddenButton = std::make_shared<Button>(ButtonType::Custom, Rect{20, 420, 100, 30});
        hiddenButton->setTitle("隐藏");
        hiddenButton->setHidden(true);
        v->addSubview(hiddenButton);

        locked = std::make_shared<View>(Rect{0, 460, 320, 40});
        locked->setUserInteractionEnabled(false);
        lockedButton = std::make_shared<Button>(ButtonType::Custom, Rect{10, 5, 100, 30});
        lockedButton->setTitle("锁定");
        lockedButton->addAction(ControlEvent::TouchUpInside, [this](Control&) { events.push_back("locked"); });
        locked->addSubview(lockedButton);
        v->addSubview(locked);

        auto offscreen = std::make_shared<Label>(Rect{0, -100, 320, 40});
        offscreen->setText("屏幕外");
        v->addSubview(offscreen);
    }
    void viewWillAppear(bool) override {
        account->setDelegate(std::static_pointer_cast<SampleScreen>(shared_from_this()));
    }
    bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) override {
        events.push_back("should " + replacement);
        return replacement != refuse;
    }
};

class ScreenDriverTest : public ::testing::Test {
protected:
    ScreenDriverTest() {
        nav = NavigationController::create(screen);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }

    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<SampleScreen> screen = std::make_shared<SampleScreen>();
    std::shared_ptr<NavigationController> nav;
    ScreenDriver driver;
};

class RecordingAlertDelegate : public AlertViewDelegate, public ActionSheetDelegate {
public:
    std::vector<int> clicks;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override { clicks.push_back(index); }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override { clicks.push_back(index); }
};

TEST_F(ScreenDriverTest, FindsViewsByWhatTheyShow) {
    EXPECT_EQ(driver.find("欢迎"), screen->heading);
    EXPECT_EQ(driver.find("请输入账号"), screen->account);
    EXPECT_EQ(driver.find("请输入密码"), screen->password);
    // The screen's title in the bar and the button both show "登录"; the bar is drawn over the
    // screen's view, so its title comes first.
    auto both = driver.findAll("登录");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1], screen->login);
    EXPECT_EQ(both[0]->className(), "Label");
    EXPECT_EQ(driver.findByTag(200), screen->password);
    EXPECT_EQ(driver.findOfType<TextField>(), screen->password) << "front first";
    EXPECT_EQ(driver.findAllOfType<TextField>().size(), 2u);
}

TEST_F(ScreenDriverTest, HiddenOffscreenAndButtonPartsAreNotFound) {
    EXPECT_FALSE(driver.isShowing("隐藏"));
    EXPECT_FALSE(driver.isShowing("屏幕外"));
    EXPECT_EQ(driver.findAllOfType<Label>().size(), 2u) << "the bar title and the heading, not the buttons' own labels";
}

TEST_F(ScreenDriverTest, ButtonIsFoundByTheTitleOfItsCurrentState) {
    screen->login->setSelected(true);
    EXPECT_EQ(driver.find("登录中"), screen->login);
    EXPECT_EQ(driver.findAll("登录").size(), 1u);
}

TEST_F(ScreenDriverTest, TapReachesTheControl) {
    ASSERT_TRUE(driver.tap(screen->login)) << driver.lastError();
    EXPECT_THAT(screen->events, ElementsAre("login"));
    // The bar's title "登录" is in front, but the button is what reacts to a touch.
    ASSERT_TRUE(driver.tap("登录")) << driver.lastError();
    EXPECT_THAT(screen->events, ElementsAre("login", "login"));
    // A label lets the tap through to the screen's view, which does nothing with it.
    EXPECT_FALSE(driver.tap("欢迎"));
    EXPECT_THAT(driver.lastError(), HasSubstr("nothing took"));
}

TEST_F(ScreenDriverTest, APictureIsNamedAsTheScreenPrintsItAlsoWhereATextReadsItsName) {
    // A picture button whose picture is named like the heading's text.
    auto greet = std::make_shared<Button>(ButtonType::Custom, Rect{230, 80, 40, 40});
    greet->setImage(Image::named("欢迎"));
    greet->addAction(ControlEvent::TouchUpInside, [this](Control&) { screen->events.push_back("greet"); });
    screen->view()->addSubview(greet);
    EXPECT_FALSE(driver.tap("欢迎")) << "the text comes first: the heading, which takes no tap";
    EXPECT_THAT(driver.dumpScreen(), HasSubstr("Button image=欢迎"));
    ASSERT_TRUE(driver.tap("image=欢迎")) << driver.lastError();
    EXPECT_THAT(screen->events, ElementsAre("greet"));
    // Only pictures: a text reading the name is not one.
    EXPECT_FALSE(driver.tap("image=登录"));
    EXPECT_THAT(driver.lastError(), HasSubstr("nothing on screen"));
    EXPECT_THAT(screen->events, ElementsAre("greet"));
}

TEST_F(ScreenDriverTest, TapIsRefusedWhereAPersonCouldNotTap) {
    EXPECT_FALSE(driver.tap("不存在"));
    EXPECT_THAT(driver.lastError(), HasSubstr("nothing on screen"));

    EXPECT_FALSE(driver.tap(screen->hiddenButton));
    EXPECT_THAT(driver.lastError(), HasSubstr("hidden"));

    EXPECT_FALSE(driver.tap("锁定"));
    EXPECT_THAT(driver.lastError(), HasSubstr("interaction off"));
    EXPECT_THAT(screen->events, ::testing::IsEmpty());

    auto hud = ProgressHUD::showHUDAddedTo(window, true);
    hud->setLabelText("正在登录中....");
    EXPECT_FALSE(driver.tap(screen->login));
    EXPECT_THAT(driver.lastError(), HasSubstr("covered"));
    EXPECT_EQ(driver.hudText(), "正在登录中....");
    EXPECT_TRUE(driver.isShowing("正在登录中...."));

    hud->hide(true, 1.0);
    ASSERT_TRUE(driver.advance(0.99));
    EXPECT_FALSE(driver.tap(screen->login)) << "still up just before its hide";
    ASSERT_TRUE(driver.advance(0.01));
    EXPECT_EQ(driver.hudText(), "");
    EXPECT_TRUE(driver.tap(screen->login)) << driver.lastError();
}

TEST_F(ScreenDriverTest, TypingGoesThroughTheDelegateAndEditingChanged) {
    ASSERT_TRUE(driver.type("请输入账号", "ab")) << driver.lastError();
    EXPECT_THAT(screen->events, ElementsAre("should a", "changed a", "should b", "changed ab"));
    EXPECT_EQ(screen->account->text(), "ab");
    EXPECT_EQ(driver.find("ab"), screen->account);
    EXPECT_EQ(driver.find("请输入账号"), screen->account) << "still found by its placeholder";

    screen->events.clear();
    screen->refuse = "x";
    ASSERT_TRUE(driver.type(screen->account, "xy"));
    EXPECT_EQ(screen->account->text(), "aby");
}

TEST_F(ScreenDriverTest, SecureTextIsNeverReadOffTheScreen) {
    ASSERT_TRUE(driver.type(screen->password, "s3cret"));
    EXPECT_EQ(screen->password->text(), "s3cret");
    EXPECT_FALSE(driver.isShowing("s3cret"));
    auto dump = driver.dumpScreen();
    EXPECT_THAT(dump, Not(HasSubstr("s3cret")));
    EXPECT_THAT(dump, HasSubstr("••••••"));
}

TEST_F(ScreenDriverTest, TypingIntoAHiddenFieldIsRefused) {
    screen->account->setHidden(true);
    EXPECT_FALSE(driver.type(screen->account, "a"));
    EXPECT_FALSE(driver.type("请输入账号", "a"));
    EXPECT_EQ(screen->account->text(), "");
}

TEST_F(ScreenDriverTest, AlertTakesEveryTapWhileItIsUp) {
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = std::make_shared<AlertView>("提示", "网络错误", delegate, "取消", std::vector<std::string>{"确定"});
    alert->show();
    EXPECT_EQ(driver.alertText(), "提示 / 网络错误");
    EXPECT_EQ(driver.find("网络错误"), alert);

    EXPECT_FALSE(driver.tap(screen->login));
    EXPECT_THAT(driver.lastError(), HasSubstr("alert"));
    EXPECT_FALSE(driver.tap("登录")) << "not a button of the alert";
    EXPECT_FALSE(driver.type(screen->account, "a"));

    ASSERT_TRUE(driver.tap("确定"));
    EXPECT_THAT(delegate->clicks, ElementsAre(1));
    EXPECT_EQ(driver.alertText(), "");
    EXPECT_FALSE(driver.tapAlertButton("确定"));
    EXPECT_TRUE(driver.tap(screen->login));
}

TEST_F(ScreenDriverTest, ActionSheetButtonsAreTappedByTitle) {
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto sheet = std::make_shared<ActionSheet>("", delegate, "取消", std::nullopt,
                                               std::vector<std::string>{"班级通知", "个人通知"});
    sheet->showInView(screen->view());
    EXPECT_THAT(driver.dumpScreen(), HasSubstr("[班级通知]"));
    ASSERT_TRUE(driver.tapAlertButton("个人通知"));
    EXPECT_THAT(delegate->clicks, ElementsAre(1));
}

TEST_F(ScreenDriverTest, BarButtonsAndBack) {
    int right = 0, left = 0;
    auto next = std::make_shared<ViewController>();
    next->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("保存", [&] { ++right; }));
    nav->pushViewController(next, true);

    ASSERT_TRUE(driver.tapBarButton(ScreenDriver::BarSide::Right)) << driver.lastError();
    EXPECT_EQ(right, 1);
    EXPECT_FALSE(driver.tapBarButton(ScreenDriver::BarSide::Right, 1));
    ASSERT_TRUE(driver.tap("保存"));
    EXPECT_EQ(right, 2);
    EXPECT_TRUE(driver.isShowing("登录")) << "the back button shows the previous title";

    // A screen's own back button on the left is what tapBack() presses.
    auto custom = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 46, 22});
    custom->setBackgroundImage(Image::named("返回_1"));
    custom->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++left; });
    next->navigationItem()->setLeftBarButtonItems(
        {BarButtonItem::fixedSpace(-8), BarButtonItem::withCustomView(custom)});
    ASSERT_TRUE(driver.tapBack());
    EXPECT_EQ(left, 1);
    EXPECT_EQ(nav->topViewController(), next);

    next->navigationItem()->setLeftBarButtonItems({});
    ASSERT_TRUE(driver.tapBack());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(driver.tapBack());
    EXPECT_THAT(driver.lastError(), HasSubstr("no back button"));
}

TEST_F(ScreenDriverTest, NoNavigationBarWhenItIsHidden) {
    nav->setNavigationBarHidden(true);
    EXPECT_FALSE(driver.tapBarButton(ScreenDriver::BarSide::Left));
    EXPECT_THAT(driver.lastError(), HasSubstr("no navigation bar"));
    EXPECT_EQ(driver.findAll("登录").size(), 1u) << "the bar's title went with the bar";
}

TEST_F(ScreenDriverTest, TapTabSelectsThroughTheTabBar) {
    auto tabs = std::make_shared<TabBarController>();
    auto first = std::make_shared<ViewController>(), second = std::make_shared<ViewController>();
    second->tabBarItem()->setTitle("作业");
    tabs->setViewControllers({NavigationController::create(first), NavigationController::create(second)});
    nav->pushViewController(tabs, true);

    ASSERT_TRUE(driver.tapTab(1)) << driver.lastError();
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_FALSE(driver.tapTab(2));
    ASSERT_TRUE(driver.tapTab(0));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    ASSERT_TRUE(driver.tap("作业")) << driver.lastError() << driver.dumpScreen();
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(ScreenDriverTest, AdvanceNeedsTheManualClock) {
    bool fired = false;
    app.runLoop().postDelayed(600, [&] { fired = true; });
    ASSERT_TRUE(driver.advance(599));
    EXPECT_FALSE(fired);
    ASSERT_TRUE(driver.advance(1));
    EXPECT_TRUE(fired);
}

TEST_F(ScreenDriverTest, DumpShowsTheVisibleTreeIndented) {
    auto dump = driver.dumpScreen();
    // Window, then the navigation controller's view, then the screen's view with its controller named.
    EXPECT_THAT(dump, HasSubstr("Window (0,0,320,568)\n  LayoutContainerView (0,0,320,568) <NavigationController>\n"
                                "    View (0,0,320,568) <SampleScreen>\n"));
    EXPECT_THAT(dump, HasSubstr("      Label \"欢迎\" (20,80,200,20)\n"));
    EXPECT_THAT(dump, HasSubstr("      TextField placeholder=\"请输入账号\" tag=100 (87,240,185,40)\n"));
    EXPECT_THAT(dump, HasSubstr("      Button \"登录\" (38,360,245,45)\n"));
    EXPECT_THAT(dump, HasSubstr("    NavigationBar"));
    EXPECT_THAT(dump, HasSubstr("      Label \"登录\""));
    EXPECT_THAT(dump, Not(HasSubstr("隐藏"))) << "hidden views are left out";
    EXPECT_THAT(dump, Not(HasSubstr("屏幕外"))) << "views outside the screen are left out";
    // The container with touches off is shown with its button; the button's own title label is not.
    EXPECT_THAT(dump, HasSubstr("      View (0,460,320,40)\n        Button \"锁定\" (10,5,100,30)\n"));
}

TEST_F(ScreenDriverTest, DumpFollowsPresentationAndListsAlertsLast) {
    auto modal = std::make_shared<ViewController>();
    screen->presentViewController(modal, false);
    auto alert = std::make_shared<AlertView>("提示", "好的吗", std::weak_ptr<AlertViewDelegate>{}, "好的");
    alert->show();
    auto dump = driver.dumpScreen();
    EXPECT_THAT(dump, Not(HasSubstr("欢迎"))) << "the presenting screen left the window";
    EXPECT_THAT(dump, HasSubstr("View (0,0,320,568) <ViewController>\n"));
    EXPECT_THAT(dump, ::testing::EndsWith("AlertView \"提示\" \"好的吗\" [好的]\n"));
}

TEST_F(ScreenDriverTest, NothingOnScreenBeforeAWindowIsShown) {
    TestApp fresh;
    ScreenDriver empty;
    EXPECT_EQ(empty.dumpScreen(), "");
    EXPECT_TRUE(empty.visibleViews().empty());
    EXPECT_FALSE(empty.tapBack());
    app.context().makeCurrent();
}

} // namespace
