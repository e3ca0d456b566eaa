/*
 * Tests a script runner that reads a script one line per step, drives the app's screen through a
 * ScreenDriver and prints the screen after each step. The parse tests check ScriptRunner::parse
 * alone: tables of lines with the step fields they must give, or the error text they must contain.
 * The fixture builds a tab bar whose first tab is a navigation controller over AskScreen, points
 * that screen at a fake server and runs scripts into a string stream that blocks() cuts into one
 * block per step. The other tests cover waiting: a step waits for its work in flight up to a
 * limit, read from a clock that Options may supply. On the manual clock, timers move only with
 * wait and advance.
 */
#include "platform/testing/ScriptRunner.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkInFlight.h"
#include "platform/http/FormRequest.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeServer.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <sstream>

using namespace platform;
using platform::testing::ScreenDriver;
using platform::testing::ScriptRunner;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Action = ScriptRunner::Action;

// Each case gives a line and the step it must parse to. Fields a case leaves out keep their
// defaults, so the case also checks that parse leaves them zero or empty. For example, "pinch 照片
// in 4" must give amount 0.25, the inverse of the factor, and "pinch 照片 out" with no factor must
// give 2.
TEST(ScriptRunnerParse, ReadsEveryStep) {
    // Fields follow the order of the aggregate initialisers below, so a case that needs way or
    // properties must also spell out the numbers before them.
    struct Case {
        const char* line;
        Action action;
        std::vector<std::string> texts;
        int number = 0;
        double seconds = 0;
        double amount = 0;
        std::string way = {};
        // Parsed with Json::parse and compared as JSON, so key order and spacing here do not
        // matter.
        const char* properties = "{}"; // open's, as JSON
    };
    const Case cases[] = {
        {"tap 登录", Action::Tap, {"登录"}},
        {"  tap   \"a  b\"  \r", Action::Tap, {"a  b"}},
        {"tap a\"b c\"", Action::Tap, {"ab c"}},
        {R"(tap "say \"hi\" \\ \n")", Action::Tap, {R"(say "hi" \ \n)"}},
        {"tap-tag 100", Action::TapTag, {}, 100},
        {"tap-tag -2", Action::TapTag, {}, -2},
        {"tab 1", Action::Tab, {}, 1},
        {"switch 有新消息时通知", Action::Toggle, {"有新消息时通知"}},
        {"switch \"提示 声音\"", Action::Toggle, {"提示 声音"}},
        {"back", Action::Back, {}},
        {"type 请输入Tesslink账号 teacher", Action::Type, {"请输入Tesslink账号", "teacher"}},
        {"type \"the field\" \"\"", Action::Type, {"the field", ""}},
        {"alert 好的", Action::Alert, {"好的"}},
        {"wait 2", Action::Wait, {}, 0, 2},
        {"wait 0", Action::Wait, {}, 0, 0},
        {"wait 0.25", Action::Wait, {}, 0, 0.25},
        {"wait 86400", Action::Wait, {}, 0, 86400},
        {"show", Action::Show, {}},
        {"background", Action::Background, {}},
        {"foreground", Action::Foreground, {}},
        {"open-url wx123://pay", Action::OpenUrl, {"wx123://pay"}},
        {"open-url wx123://pay com.other.app", Action::OpenUrl, {"wx123://pay", "com.other.app"}},
        {"quit", Action::Quit, {}},
        {"double-tap 头像", Action::DoubleTap, {"头像"}},
        {"long-press \"第 1 行\"", Action::LongPress, {"第 1 行"}},
        {"clear 请输入Tesslink账号", Action::Clear, {"请输入Tesslink账号"}},
        {"replace 请输入Tesslink账号 student", Action::Replace, {"请输入Tesslink账号", "student"}},
        {"replace 备注 \"\"", Action::Replace, {"备注", ""}},
        {"pick 1 七年级", Action::Pick, {"七年级"}, 1},
        {"pick 4 \"0 1\"", Action::Pick, {"0 1"}, 4},
        {"swipe 第1行 left", Action::Swipe, {"第1行"}, 0, 0, 0, "left"},
        {"swipe 照片 down", Action::Swipe, {"照片"}, 0, 0, 0, "down"},
        {"pinch 照片 out", Action::Pinch, {"照片"}, 0, 0, 2, "out"},
        {"pinch 照片 out 1.5", Action::Pinch, {"照片"}, 0, 0, 1.5, "out"},
        {"pinch 照片 in 4", Action::Pinch, {"照片"}, 0, 0, 0.25, "in"},
        {"scroll down", Action::Scroll, {""}, 0, 0, 0, "down"},
        {"scroll left 120.5", Action::Scroll, {""}, 0, 0, 120.5, "left"},
        {"scroll 作业列表 up", Action::Scroll, {"作业列表"}, 0, 0, 0, "up"},
        {"scroll 作业列表 right 50", Action::Scroll, {"作业列表"}, 0, 0, 50, "right"},
        {"pull-down", Action::PullDown, {""}},
        {"pull-down 通知", Action::PullDown, {"通知"}},
        {"pull-up", Action::PullUp, {""}},
        {"choose-photo IMG_0001.JPG", Action::ChoosePhoto, {"IMG_0001.JPG"}},
        {"advance 0.25", Action::Advance, {}, 0, 0.25},
        {"advance 3600", Action::Advance, {}, 0, 3600},
        {"turn landscape", Action::Turn, {}, 0, 0, 0, "landscape"},
        {"turn portrait", Action::Turn, {}, 0, 0, 0, "portrait"},
        {"open KWSoundLocalViewController", Action::Open, {"KWSoundLocalViewController"}},
        {"open Picker maximumNumberOfSelectionPhoto=9 maximumNumberOfSelectionVideo=1",
         Action::Open,
         {"Picker"},
         0,
         0,
         0,
         "",
         R"({"maximumNumberOfSelectionPhoto": 9, "maximumNumberOfSelectionVideo": 1})"},
        // Only a whole integer is a number; the rest of the word after the first "=" is the value.
        {"open Detail n=-3 big=4294967296 f=1.5 id=9a t=\"第 2 页\" e= q=a=b",
         Action::Open,
         {"Detail"},
         0,
         0,
         0,
         "",
         R"({"n": -3, "big": 4294967296, "f": "1.5", "id": "9a", "t": "第 2 页", "e": "", "q": "a=b"})"},
    };
    // ASSERT_TRUE returns from the whole test on the first line that fails to parse, so later
    // cases go unchecked until it is mended; the streamed error says why it failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = ScriptRunner::parse(c.line);
        ASSERT_TRUE(parsed.step) << parsed.error;
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.step->action, c.action);
        EXPECT_EQ(parsed.step->texts, c.texts);
        EXPECT_EQ(parsed.step->number, c.number);
        EXPECT_DOUBLE_EQ(parsed.step->seconds, c.seconds);
        EXPECT_DOUBLE_EQ(parsed.step->amount, c.amount);
        EXPECT_EQ(parsed.step->way, c.way);
        EXPECT_EQ(parsed.step->properties, Json::parse(c.properties));
    }
}

// Empty lines, lines of blanks, tabs or carriage returns, and lines whose first non-blank is "#"
// give neither a step nor an error, so the runner skips them without counting a failure.
TEST(ScriptRunnerParse, CommentsAndBlankLinesAreNoSteps) {
    for (const char* line : {"", "   ", "\t\r", "# a note", "   # tap 登录"}) {
        auto parsed = ScriptRunner::parse(line);
        EXPECT_FALSE(parsed.step) << line;
        EXPECT_EQ(parsed.error, "") << line;
    }
}

// Errors are matched by substring, so a message may carry more text. Step names are case-sensitive
// ("Tap" is unknown). The bounds are exact: wait takes 0 up to 86400 but not 86400.5, nan, inf or
// a unit suffix, and tab counts from 1.
TEST(ScriptRunnerParse, RefusesWhatIsNotAStep) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"fly away", "unknown step \"fly\""},
        {"Tap 登录", "unknown step \"Tap\""},
        {"tap", "usage: tap TEXT"},
        {"tap \"\"", "usage: tap TEXT"},
        {"tap a b", "quote a text that holds blanks"},
        {"tap \"a b", "a quote is not closed"},
        {"type onlyfield", "usage: type FIELD TEXT"},
        {"type a b c", "usage: type FIELD TEXT"},
        {"alert", "usage: alert BUTTON"},
        {"switch", "usage: switch TEXT"},
        {"switch 提示 声音", "usage: switch TEXT; quote a text"},
        {"tap-tag x", "usage: tap-tag N"},
        {"tap-tag 1.5", "usage: tap-tag N"},
        {"tab 0", "counted from 1"},
        {"tab", "counted from 1"},
        {"wait", "usage: wait SECONDS"},
        {"wait -0.5", "usage: wait SECONDS"},
        {"wait 86400.5", "usage: wait SECONDS"},
        {"wait 2s", "usage: wait SECONDS"},
        {"wait nan", "usage: wait SECONDS"},
        {"wait inf", "usage: wait SECONDS"},
        {"show now", "show takes nothing after it"},
        {"quit 1", "quit takes nothing after it"},
        {"open-url", "usage: open-url URL [APP]"},
        {"open-url a b c", "usage: open-url URL [APP]"},
        {"double-tap", "usage: double-tap TARGET"},
        {"long-press a b", "usage: long-press TARGET; quote a text"},
        {"clear", "usage: clear FIELD"},
        {"replace 备注", "usage: replace FIELD TEXT"},
        {"pick 0 七年级", "usage: pick WHEEL ROW, WHEEL counted from 1"},
        {"pick x 七年级", "usage: pick WHEEL ROW"},
        {"pick 1", "usage: pick WHEEL ROW"},
        {"swipe 第1行", "usage: swipe TARGET left|right|up|down"},
        {"swipe 第1行 sideways", "usage: swipe TARGET left|right|up|down"},
        {"pinch 照片", "usage: pinch TARGET in|out [FACTOR]"},
        {"pinch 照片 wide", "usage: pinch TARGET in|out [FACTOR]"},
        {"pinch 照片 in 0.5", "FACTOR from 1 to 100"},
        {"pinch 照片 out 101", "FACTOR from 1 to 100"},
        {"scroll", "usage: scroll [TARGET] up|down|left|right [POINTS]"},
        {"scroll 列表", "usage: scroll [TARGET]"},
        {"scroll down -5", "POINTS above 0"},
        {"scroll down 0", "POINTS above 0"},
        {"scroll 列表 down 5 6", "usage: scroll [TARGET]"},
        {"pull-down a b", "usage: pull-down [TARGET]"},
        {"pull-up \"\"", "usage: pull-up [TARGET]"},
        {"choose-photo", "usage: choose-photo PHOTO"},
        {"advance", "usage: advance SECONDS"},
        {"advance -1", "usage: advance SECONDS"},
        {"turn", "usage: turn landscape|portrait"},
        {"turn sideways", "usage: turn landscape|portrait"},
        {"open", "usage: open CLASS [KEY=VALUE ...]"},
        {"open A B", "\"B\" is no KEY=VALUE"},
        {"open A =1", "\"=1\" is no KEY=VALUE"},
        {"open A n=1 n=2", "the property n is given twice"},
    };
    // Each refused line must give no step and an error containing the expected text.
    for (const auto& c : cases) {
        auto parsed = ScriptRunner::parse(c.line);
        EXPECT_FALSE(parsed.step) << c.line;
        EXPECT_THAT(parsed.error, HasSubstr(c.error)) << c.line;
    }
    // An unknown step's error lists the known step names, starting with these.
    EXPECT_THAT(ScriptRunner::parse("fly").error,
                HasSubstr("tap, double-tap, long-press, tap-tag, switch, tab, back, type"));
}

// --- running against a screen ------------------------------------------------------------------------------

// A screen with a field pair, a button that asks a server behind a waiting HUD, one that raises an
// alert and one that opens a detail screen.
class AskScreen : public ViewController {
public:
    // The fixture sets this to the fake server's address; both ask and askQuietly send their
    // requests here.
    std::string address;
    // Starts as "待查询" and shows the raw reply body once a request finishes.
    std::shared_ptr<Label> status;
    std::shared_ptr<TextField> account, password;
    // The last HUD shown, by the 查询 or the 稍等 button. The reply handler and the 5 s timer both
    // hide whichever HUD is stored here at the time they run.
    std::shared_ptr<ProgressHUD> hud;
    // Records asks, switch changes and left-item taps in order, for the tests to compare.
    std::vector<std::string> events;
    // Run by the ask button's action and by the handler of its reply (where a test holds the main thread).
    std::function<void()> onAsk, onAnswer;

    // Each control sits at a fixed frame. Scripts name the buttons by title and the fields by
    // placeholder, which is how tap and type find them.
    void viewDidLoad() override {
        setTitle("首页");
        auto v = view();
        status = std::make_shared<Label>(Rect{20, 80, 280, 20});
        status->setText("待查询");
        v->addSubview(status);
        account = std::make_shared<TextField>(Rect{20, 120, 280, 30});
        account->setPlaceholder("账号");
        v->addSubview(account);
        password = std::make_shared<TextField>(Rect{20, 160, 280, 30});
        password->setPlaceholder("密码");
        // The runner echoes typed text into this field as dots, and the typed text never reaches
        // the output.
        password->setSecureTextEntry(true);
        v->addSubview(password);
        // Runs ask(), which posts the account to the server behind a HUD reading "加载中".
        addButton("查询", 200, [this] { ask(); });
        addButton("提示", 250, [this] {
            // The alert has no delegate and only the 好的 button, which a script closes with "alert
            // 好的".
            auto alert = std::make_shared<AlertView>("提示", "好消息", std::weak_ptr<AlertViewDelegate>(), "好的");
            alert->show();
        });
        // A request the clock starts a second later, with no HUD to wait on.
        addButton("稍后查询", 350, [this] {
            // The delayed callback keeps only a weak pointer, so if the screen is gone when the
            // timer fires, nothing is sent.
            std::weak_ptr<AskScreen> weak = std::static_pointer_cast<AskScreen>(shared_from_this());
            // Held in the later member. No HUD goes up, so until the clock reaches one second
            // nothing is waiting except this timer.
            later = ScopedTimer(Context::current().runLoop().postDelayed(1.0, [weak] {
                if (auto self = weak.lock())
                    self->askQuietly();
            }));
        });
        addButton("下一页", 300, [this] {
            // Pushed without animation, so the screen printed right after the tap already shows
            // "详情".
            auto detail = std::make_shared<ViewController>();
            detail->setTitle("详情");
            navigationController()->pushViewController(detail, false);
        });
        // A HUD that only the clock hides: nothing is on its way.
        addButton("稍等", 400, [this] {
            // Only the 5 s timer below hides this HUD. On the manual clock that happens within a
            // wait or advance step, never by itself.
            hud = ProgressHUD::showHUDAddedTo(view(), true);
            hud->setLabelText("请稍候");
            std::weak_ptr<AskScreen> weak = std::static_pointer_cast<AskScreen>(shared_from_this());
            hideLater = ScopedTimer(Context::current().runLoop().postDelayed(5.0, [weak] {
                if (auto self = weak.lock())
                    self->hud->hide(false);
            }));
        });
        // A full-screen picture over everything, the navigation bar too.
        addButton("大图", 450, [this] {
            // Added to the root view rather than this screen's view, so it covers the navigation
            // bar too.
            cover = std::make_shared<View>(view()->rootView()->bounds());
            cover->setBackgroundColor(Color::black());
            view()->rootView()->addSubview(cover);
        });
        // A settings row with a switch, and the left item of a root screen, which is no back button.
        auto row = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        row->setFrame({0, 30, 320, 44});
        row->textLabel()->setText("有新消息时通知");
        notify = std::make_shared<Switch>(Rect{254, 5, 51, 28});
        // The handler reads the switch's new state, so two switch steps record "notify on" and
        // then "notify off".
        notify->addAction(ControlEvent::ValueChanged,
                          [this](Control&) { events.push_back(notify->isOn() ? "notify on" : "notify off"); });
        row->contentView()->addSubview(notify);
        v->addSubview(row);
        // The left item of a root screen. The back test checks that "back" never presses it.
        navigationItem()->setLeftBarButtonItem(
            BarButtonItem::withTitle("通知", [this] { events.push_back("notice"); }));
    }

    // Public so the tests can read the switch's state and set or remove the cover directly.
    std::shared_ptr<Switch> notify;
    std::shared_ptr<View> cover;

private:
    // All buttons are custom buttons, 280 wide and 40 high at x 20. The action is moved into the
    // TouchUpInside handler, which ignores the control it is passed.
    void addButton(const std::string& title, double y, std::function<void()> action) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect{20, y, 280, 40});
        button->setTitle(title);
        button->addAction(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
        view()->addSubview(button);
    }

    // Sends the request with no HUD, no post values and no hooks, and only puts the reply in the
    // status label.
    void askQuietly() {
        auto request = FormRequest::create(address);
        std::weak_ptr<AskScreen> weak = std::static_pointer_cast<AskScreen>(shared_from_this());
        request->onFinished = [weak](FormRequest& r) {
            if (auto self = weak.lock())
                self->status->setText(r.responseString());
        };
        request->startAsynchronous();
    }

    // The delayed tasks of 稍后查询 and 稍等. Each new tap overwrites the one stored before.
    ScopedTimer later, hideLater;

    // The order matters. The event records both field texts before anything else, and onAsk runs
    // next, so time it spends counts against the tap itself. Only then does the HUD go up and the
    // request leave.
    void ask() {
        events.push_back("ask " + account->text() + "/" + password->text());
        if (onAsk)
            onAsk();
        hud = ProgressHUD::showHUDAddedTo(view(), true);
        hud->setLabelText("加载中");
        auto request = FormRequest::create(address);
        request->setPostValue("UserID", account->text());
        std::weak_ptr<AskScreen> weak = std::static_pointer_cast<AskScreen>(shared_from_this());
        // onAnswer runs before the label changes, so time it spends counts against the step that
        // is waiting for this reply.
        request->onFinished = [weak](FormRequest& r) {
            if (auto self = weak.lock()) {
                if (self->onAnswer)
                    self->onAnswer();
                self->status->setText(r.responseString());
                self->hud->setLabelText("完成");
                // Hides the HUD after 1 s, which is why a 0.5 s wait still shows "完成" and a second
                // one does not.
                self->hud->hide(true, 1.0);
            }
        };
        request->startAsynchronous();
    }
};

class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> events;
    void didEnterBackground() override { events.push_back("background"); }
    void didBecomeActive() override { events.push_back("active"); }
    bool openURL(const std::string& url, const std::string& source) override {
        events.push_back("open " + url + " from " + source);
        return url.rfind("hq://", 0) == 0;
    }
};

// Members are built in declaration order, so the runner is constructed after the driver and the
// stream it refers to. The route and address are set before launch. The home tab is first, so "tab
// 1" is AskScreen and "tab 2" is the plain screen.
class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() {
        fake.on("/v2/Ask", FakeServer::json({{"answer", "42"}}));
        screen->address = fake.base() + "/v2/Ask";
        Application::shared().launch(delegate);
        auto other = std::make_shared<ViewController>();
        other->setTitle("其他");
        other->setTabBarItem(std::make_shared<TabBarItem>("其他", nullptr));
        auto home = NavigationController::create(screen);
        home->setTabBarItem(std::make_shared<TabBarItem>("首页", nullptr));
        tabs->setViewControllers({home, other});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }

    // The output cut into one block per step, each starting with "> ".
    std::vector<std::string> blocks() const { return scriptSteps(output.str()); }

    bool run(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in);
    }

    // Declared first, so it is built before every other member and destroyed after them.
    TestApp app;
    FakeServer fake;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
    std::shared_ptr<AskScreen> screen = std::make_shared<AskScreen>();
    ScreenDriver driver;
    std::ostringstream output;
    ScriptRunner runner{driver, output};
};

// The comment line and the blank line make no block, so five lines give five blocks. The tap waits
// for the reply, so its block already shows the answer under the HUD's "完成". The two half-second
// waits then reach the HUD's 1 s hide.
TEST_F(ScriptRunnerTest, TypesTapsAndPrintsTheScreenAfterEachStep) {
    ASSERT_TRUE(run("# log in and ask\n"
                    "type 账号 \"li lei\"\n"
                    "\n"
                    "type 密码 s3cret\n"
                    "tap 查询\n"
                    "wait 0.5\n"
                    "wait 0.5\n"))
        << output.str();
    EXPECT_THAT(screen->events, ElementsAre("ask li lei/s3cret"));
    EXPECT_EQ(fake.requestCount("/v2/Ask"), 1u);

    auto steps = blocks();
    ASSERT_EQ(steps.size(), 5u) << output.str();
    EXPECT_THAT(steps[0], HasSubstr("> type 账号 \"li lei\"\n"));
    EXPECT_THAT(steps[0], HasSubstr("li lei")) << "the screen follows the step";
    EXPECT_THAT(steps[0], HasSubstr("AskScreen"));
    // The password is neither echoed nor shown.
    EXPECT_THAT(steps[1], HasSubstr("> type 密码 ••••••\n"));
    EXPECT_THAT(output.str(), Not(HasSubstr("s3cret")));
    // The tap waited for the reply: the screen shows it, under the HUD that now hides itself.
    EXPECT_THAT(steps[2], HasSubstr("{\"answer\":\"42\"}"));
    EXPECT_THAT(steps[2], HasSubstr("完成"));
    EXPECT_THAT(steps[2], Not(HasSubstr("加载中")));
    // The waits move the manual clock: the HUD is still up at 0.5 s and gone at 1 s.
    EXPECT_THAT(steps[3], HasSubstr("完成"));
    EXPECT_THAT(steps[4], Not(HasSubstr("完成")));
    // After the second wait no HUD is left on screen.
    EXPECT_EQ(driver.hudText(), "");
}

// The tap only starts a 1 s timer, so its block still shows "待查询". "wait 1" fires the timer, the
// request goes out and its reply lands within that same step.
TEST_F(ScriptRunnerTest, AWaitAnswersTheRequestsItsTimeSetOff) {
    ASSERT_TRUE(run("tap 稍后查询\n"
                    "wait 1\n"))
        << output.str();
    auto steps = blocks();
    ASSERT_EQ(steps.size(), 2u) << output.str();
    EXPECT_THAT(steps[0], HasSubstr("待查询"));
    EXPECT_THAT(steps[1], HasSubstr("{\"answer\":\"42\"}")) << "the reply shows within the wait that started it";
}

// A step after which the app waits only for the clock returns at once, HUD or not: on the manual clock only
// `wait` and `advance` move it. (A runner that waited for them would sit out its hour-long limit here.)
TEST_F(ScriptRunnerTest, AStepLeavingOnlyATimerReturnsAtOnce) {
    // Options{3600} sets a limit of an hour. The timer-only tap and the HUD shown by 稍等 must not
    // make the step sit out that hour.
    ScriptRunner patient{driver, output, ScriptRunner::Options{3600}};
    std::istringstream in("tap 稍后查询\n"
                          "tap 稍等\n"
                          "wait 5\n");
    ASSERT_TRUE(patient.run(in)) << output.str();
    auto steps = blocks();
    ASSERT_EQ(steps.size(), 3u) << output.str();
    EXPECT_THAT(steps[1], HasSubstr("请稍候")) << "the HUD waits for the clock";
    EXPECT_THAT(steps[2], Not(HasSubstr("请稍候")));
    EXPECT_THAT(steps[2], HasSubstr("{\"answer\":\"42\"}")) << "the timer's request was answered within the wait";
}

// A step whose work is still on its way at the limit has not finished: it fails with a line naming that work
// (a request by its address, a dispatch task by its queue), the screen is printed as it is, and the script
// goes on.
TEST_F(ScriptRunnerTest, AStepStillWaitingAtTheLimitFailsNamingWhatIsOnItsWay) {
    // The reply comes after 3600 s, far past the 0.2 s limit, so the tap gives up with the request
    // still in flight.
    fake.on("/v2/Silent", FakeServer::delayed(3600, FakeServer::json({{"answer", "late"}})));
    screen->address = fake.base() + "/v2/Silent";
    ScriptRunner hasty{driver, output, ScriptRunner::Options{0.2}};
    std::istringstream in("tap 查询\n"
                          "show\n");
    EXPECT_FALSE(hasty.run(in)) << output.str();
    EXPECT_EQ(hasty.failures(), 1);
    auto steps = blocks();
    ASSERT_EQ(steps.size(), 2u) << output.str();
    EXPECT_THAT(steps[0],
                HasSubstr("! line 1: gave up waiting after 0.2 s; still on its way: " + fake.base() + "/v2/Silent\n"));
    EXPECT_THAT(steps[0], HasSubstr("加载中")) << "the screen as it is at the limit";
    EXPECT_THAT(steps[1], HasSubstr("> show\n")) << "the script goes on";

    // A task on a global queue, twice: named once, with how many.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    for (int i = 0; i < 2; ++i)
        GlobalQueue::async([released] { released.wait(); });
    EXPECT_FALSE(hasty.runLine("wait 0"));
    EXPECT_THAT(output.str(), HasSubstr("! line 3: gave up waiting after 0.2 s; still on its way: " + fake.base() +
                                        "/v2/Silent, a task on the global queue (2 of them)\n"));
    // Releases the tasks and stops the server, then drains all work in flight so nothing carries
    // over into the next test.
    release->set_value();
    fake.stop();
    EXPECT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }));
}

// A step may take the limit in all: one whose reply handler holds the main thread past it fails, though
// nothing is on its way by the time it ends; one whose action held it that long leaves its request no time
// and fails naming it. The limit is measured on the test's clock, which the holding code moves on as a long
// parse would.
TEST_F(ScriptRunnerTest, AStepHeldOnTheMainThreadPastTheLimitFails) {
    // A clock of the test's own, given to each runner through Options as the step's time source.
    // Each hold returns a hook that moves it on by that many seconds, rounded to milliseconds.
    auto stepTime = std::chrono::steady_clock::time_point{};
    const auto hold = [&](double seconds) {
        return [&stepTime, seconds] { stepTime += std::chrono::milliseconds(std::llround(seconds * 1000)); };
    };
    // A step is measured on both hooks together. Holding 140 s in the reply handler fails, and 20
    // s plus 20 s (40 s) fails, while 10 s plus 19.9 s (29.9 s) stays under 30 and passes.
    struct Case {
        const char* name;
        std::function<void()> onAsk, onAnswer;
        std::string failure; // "": the step passes
        const char* shows;
    } cases[] = {
        {"the reply's handler holds 140 s", nullptr, hold(140), "took 140.0 s, more than the 30 s a step may take",
         "{\"answer\":\"42\"}"},
        {"the tap and the reply hold 20 s each", hold(20), hold(20), "took 40.0 s, more than the 30 s a step may take",
         "{\"answer\":\"42\"}"},
        {"the tap and the reply hold 29.9 s", hold(10), hold(19.9), "", "{\"answer\":\"42\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's request answered and its HUD gone, before this case's hooks are set.
        ASSERT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }));
        app.clock().advance(1);
        output.str("");
        screen->status->setText("待查询");
        screen->onAsk = c.onAsk;
        screen->onAnswer = c.onAnswer;
        ScriptRunner timed{driver, output, ScriptRunner::Options{30, [&] { return stepTime; }}};
        EXPECT_EQ(timed.runLine("tap 查询"), c.failure.empty()) << output.str();
        EXPECT_THAT(output.str(), HasSubstr(c.shows)) << "the screen as the step left it";
        if (!c.failure.empty())
            EXPECT_THAT(output.str(), HasSubstr("! line 1: " + c.failure + "\n"));
        else
            EXPECT_THAT(output.str(), Not(HasSubstr("! line")));
        EXPECT_EQ(timed.failures(), c.failure.empty() ? 0 : 1);
    }

    // The tap itself holds the main thread past the limit, asking a server that does not answer in time.
    ASSERT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }));
    app.clock().advance(1);
    output.str("");
    fake.on("/v2/Silent", FakeServer::delayed(3600, FakeServer::json({{"answer", "late"}})));
    screen->address = fake.base() + "/v2/Silent";
    // The 31 s hold comes in onAsk, before the request is sent. The limit is passed while the
    // silent request is still on its way, so the failure names it rather than a step time.
    screen->onAsk = hold(31);
    screen->onAnswer = nullptr;
    ScriptRunner timed{driver, output, ScriptRunner::Options{30, [&] { return stepTime; }}};
    EXPECT_FALSE(timed.runLine("tap 查询"));
    EXPECT_THAT(output.str(),
                HasSubstr("! line 1: gave up waiting after 30 s; still on its way: " + fake.base() + "/v2/Silent\n"));
    fake.stop();
    EXPECT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }));
}

// On the system clock a `wait` is the person's own pause: the step's limit runs beside it, so a wait longer
// than the limit passes, while a timer that holds the main thread within it does not. The step's time is read
// from a clock of the test's own, moved by a timer that fires within the wait: what the step is taken to have
// lasted is exact, whatever the machine's speed.
TEST(ScriptWait, OnTheSystemClockTheWaitAskedForIsNotTheStepsTime) {
    // Uses the real system clock, so a wait truly sleeps. The step's time comes only from held,
    // which a timer 0.01 s in moves by the case's whole duration. The wait does not count against
    // the limit: 520 − 60 = 460 ms passes 0.5 s, and 580 − 60 = 520 ms fails, printed as "0.5 s".
    // 45050 − 50 gives "45.0 s".
    TestApp app; // for its temporary home
    auto context = Context::create({app.home() / "system", std::make_shared<SystemClock>(), {}});
    context->makeCurrent();
    ScreenDriver driver;
    struct Case {
        double limit;
        const char* step;
        std::chrono::milliseconds lasted; // the whole step, the wait included
        const char* failure;              // empty: the step passes
    };
    const Case cases[] = {
        {0.5, "wait 0.06", std::chrono::milliseconds(520), ""}, // 0.46 s beside the wait: within 0.5
        {0.5, "wait 0.06", std::chrono::milliseconds(580), "took 0.5 s, more than the 0.5 s"},
        {30, "wait 0.05", std::chrono::milliseconds(45050), "took 45.0 s, more than the 30 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lasted.count());
        std::ostringstream output;
        auto held = std::chrono::steady_clock::duration{};
        ScriptRunner runner{
            driver, output,
            ScriptRunner::Options{c.limit, [&] { return std::chrono::steady_clock::time_point{} + held; }}};
        // Fires within the wait step and sets the step's measured length at once, whatever the
        // machine's speed.
        ScopedTimer holding(context->runLoop().postDelayed(0.01, [&] { held += c.lasted; }));
        EXPECT_EQ(runner.runLine(c.step), std::string(c.failure).empty()) << output.str();
        if (std::string(c.failure).empty())
            EXPECT_THAT(output.str(), Not(HasSubstr("! line")));
        else
            EXPECT_THAT(output.str(), HasSubstr(std::string("! line 1: ") + c.failure));
    }
    // Makes the app's own context current again for the tests that follow.
    context->resignCurrent();
    app.context().makeCurrent();
}

// Alert, push, back and tabs in turn. After "tab 1" the first tab is selected again, at index 0.
TEST_F(ScriptRunnerTest, AlertsNavigationAndTabs) {
    ASSERT_TRUE(run("tap 提示\n"
                    "alert 好的\n"
                    "tap 下一页\n"
                    "back\n"
                    "tab 2\n"
                    "tab 1\n"))
        << output.str();
    auto steps = blocks();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_THAT(steps[0], HasSubstr("好消息"));
    EXPECT_THAT(steps[1], Not(HasSubstr("好消息")));
    EXPECT_THAT(steps[2], HasSubstr("详情"));
    EXPECT_THAT(steps[3], Not(HasSubstr("详情")));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_THAT(steps[4], Not(HasSubstr("待查询"))) << "tab 2 is the second tab";
    EXPECT_THAT(steps[5], HasSubstr("待查询"));
}

// `back` is the navigation bar's back button and nothing else: the root screen's left item is not pressed,
// and a full-screen view over the bar takes the touch.
TEST_F(ScriptRunnerTest, BackPressesOnlyTheBackButton) {
    // On the root screen "back" fails, and the left bar item must not be pressed in its place.
    run("back\n");
    EXPECT_EQ(runner.failures(), 1);
    EXPECT_THAT(output.str(), HasSubstr("! line 1: the navigation bar has no back button"));
    EXPECT_THAT(screen->events, Not(::testing::Contains("notice"))) << "the left item is no back button";

    run("tap 下一页\n");
    auto detail = screen->navigationController()->topViewController();
    ASSERT_NE(detail, screen) << output.str();
    // A view over the whole window hides the back button, so "back" fails naming what covers it
    // and the detail screen stays pushed.
    screen->cover = std::make_shared<View>(window->bounds());
    window->addSubview(screen->cover);
    run("back\n");
    EXPECT_EQ(runner.failures(), 2);
    EXPECT_THAT(output.str(), HasSubstr("! line 3: the back button is covered by"));
    EXPECT_EQ(screen->navigationController()->topViewController(), detail) << "the detail stays";

    // Once the cover is gone the same step succeeds, and the failure count stays at 2.
    screen->cover->removeFromSuperview();
    run("back\n");
    EXPECT_EQ(runner.failures(), 2) << output.str();
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
}

// A settings row's switch is turned by the text of its row; a text in no row with a switch says so.
TEST_F(ScriptRunnerTest, SwitchTurnsTheSwitchOfTheRowShowingTheText) {
    // The same row twice turns the switch on and then off again.
    ASSERT_TRUE(run("switch 有新消息时通知\nswitch 有新消息时通知\n")) << output.str();
    EXPECT_THAT(screen->events, ElementsAre("notify on", "notify off"));
    auto steps = blocks();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_THAT(steps[0], HasSubstr("Switch on"));
    EXPECT_FALSE(run("switch 待查询\nswitch 不存在\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 3: the row showing \"待查询\" has no switch on screen"));
    EXPECT_THAT(output.str(), HasSubstr("! line 4: nothing on screen shows \"不存在\""));
    EXPECT_THAT(screen->events, ElementsAre("notify on", "notify off"));
}

TEST_F(ScriptRunnerTest, AFailedStepIsReportedAndTheRestStillRuns) {
    EXPECT_FALSE(run("tap 不存在\n"
                     "fly\n"
                     "tab 3\n"
                     "alert 好的\n"
                     "type 账号 ok\n"));
    EXPECT_EQ(runner.failures(), 4);
    const std::string out = output.str();
    EXPECT_THAT(out, HasSubstr("! line 1: nothing on screen shows \"不存在\""));
    EXPECT_THAT(out, HasSubstr("! line 2: unknown step \"fly\""));
    EXPECT_THAT(out, HasSubstr("! line 3: the tab bar has 2 tab(s)"));
    EXPECT_THAT(out, HasSubstr("! line 4: no alert or action sheet is up"));
    EXPECT_EQ(screen->account->text(), "ok");
}

// Lines after quit are never read, so the second type never happens and the unknown "fly" counts
// no failure. The run still returns true.
TEST_F(ScriptRunnerTest, QuitStopsReading) {
    EXPECT_TRUE(run("type 账号 a\nquit\ntype 账号 b\nfly\n"));
    EXPECT_TRUE(runner.quitRequested());
    EXPECT_EQ(screen->account->text(), "a");
    EXPECT_EQ(runner.failures(), 0);
}

// foreground reaches the delegate as didBecomeActive. An open-url without an app passes an empty
// source, and a refused address is noted in its block.
TEST_F(ScriptRunnerTest, ApplicationEventsReachTheDelegate) {
    delegate->events.clear();
    ASSERT_TRUE(run("background\n"
                    "foreground\n"
                    "open-url hq://share/ok com.other.app\n"
                    "open-url other://x\n"))
        << output.str();
    EXPECT_THAT(delegate->events, ElementsAreArray({"background", "active", "open hq://share/ok from com.other.app",
                                                    "open other://x from "}));
    EXPECT_EQ(Application::shared().state(), Application::State::Active);
    auto steps = blocks();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_THAT(steps[2], Not(HasSubstr("did not take")));
    EXPECT_THAT(steps[3], HasSubstr("(the app did not take the address)"));
}

// The opener receives the screen name and its properties and returns nullptr for any name but
// "Detail". The runner reports that as an unregistered screen.
TEST_F(ScriptRunnerTest, OpenPushesARegisteredScreenOntoTheNavigationControllerInFront) {
    std::vector<std::string> asked;
    std::vector<Json> given;
    driver.setScreenOpener([&](const std::string& name, const Json& properties) -> std::shared_ptr<ViewController> {
        asked.push_back(name);
        given.push_back(properties);
        if (name != "Detail")
            return nullptr;
        auto detail = std::make_shared<ViewController>();
        detail->setTitle("详情");
        return detail;
    });
    // On the second tab no navigation controller is in front, so the last open fails before the
    // opener is asked. Only two names are asked for.
    EXPECT_FALSE(run("open Detail page=2 title=\"第 2 页\"\n"
                     "open Nobody\n"
                     "back\n"
                     "tab 2\n"
                     "open Detail\n"));
    EXPECT_EQ(runner.failures(), 2);
    const std::string out = output.str();
    EXPECT_THAT(out, HasSubstr("! line 2: no screen is registered as \"Nobody\""));
    // The second tab's screen sits in no navigation controller: nothing is made for it.
    EXPECT_THAT(out, HasSubstr("! line 5: no navigation controller is in front"));
    EXPECT_THAT(asked, ElementsAre("Detail", "Nobody"));
    // The properties arrive at the opener as they were written, a number as a number.
    EXPECT_THAT(given, ElementsAre(Json{{"page", 2}, {"title", "第 2 页"}}, Json::object()));

    auto steps = blocks();
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_THAT(steps[0], HasSubstr("详情"));
    EXPECT_THAT(steps[0], Not(HasSubstr("待查询"))) << "pushed over the first screen";
    EXPECT_THAT(steps[2], Not(HasSubstr("详情")));
    EXPECT_THAT(steps[2], HasSubstr("待查询"));
}

// The fixture's driver has no opener set, so any open step fails.
TEST_F(ScriptRunnerTest, OpenWithoutAnOpenerFails) {
    EXPECT_FALSE(run("open Detail\n"));
    EXPECT_THAT(output.str(), HasSubstr("! line 1: no screen opener is set"));
}

// While an alert with a text field is up, "type" to the alert's title fills its field, and typing
// into a screen field fails. "clear" can name the alert's field by the text it holds.
TEST_F(ScriptRunnerTest, TypingWhileAnAlertIsUpGoesToTheAlertsOwnField) {
    auto alert = std::make_shared<AlertView>("重命名", " ", std::weak_ptr<AlertViewDelegate>(), "取消",
                                             std::vector<std::string>{"确定"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    EXPECT_FALSE(run("type 重命名 \"新 名字\"\n"
                     "type 账号 x\n"
                     "clear \"新 名字\"\n"
                     "type 重命名 第三版\n"));
    EXPECT_EQ(runner.failures(), 1);
    EXPECT_THAT(output.str(), HasSubstr("! line 2: cannot type: an alert is up"));
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "第三版");
    EXPECT_EQ(screen->account->text(), "");
}

// A field that shows no text of its own (an input bar's, without placeholder) is named "": the one being edited.
TEST_F(ScriptRunnerTest, AnEmptyFieldNameTypesIntoTheFieldBeingEdited) {
    // With no placeholder, the field shows no text of its own and can only be reached as "".
    // Typing to "" fails until a field is being edited. After that, type and replace both act on
    // that field and leave the password field alone.
    screen->account->setPlaceholder("");
    EXPECT_FALSE(run("type \"\" nobody\n"));
    EXPECT_THAT(output.str(), HasSubstr("no field is being edited"));
    ASSERT_TRUE(screen->account->becomeFirstResponder());
    run("type \"\" 李雷\n"
        "replace \"\" 韩梅梅\n");
    EXPECT_EQ(runner.failures(), 1) << output.str();
    EXPECT_EQ(screen->account->text(), "韩梅梅");
    EXPECT_EQ(screen->password->text(), "");
}

} // namespace
