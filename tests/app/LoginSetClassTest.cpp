/*
 * Tests the set-up screen a teacher without a class reaches after logging in, from the subject
 * list and class picker through the join chain to the re-login that replaces it with the tab bar.
 * Each test builds an AppHarness with a fake server whose four list and set endpoints answer
 * successfully, then re-registers a path to make it fail. open() drives the real login so the
 * screen is the window's root. settle() then runs the app until the screen's list requests and any
 * re-login have finished. Parameterised suites repeat one scenario over several failing replies,
 * HUD texts or screen sizes.
 */
#include "app/KWAppDelegate.h"
#include "app/KWLoginSetClassViewController.h"
#include "app/KWRelogin.h"
#include "app/MainTabBarViewController.h"
#include "services/KWNotificationNames.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BadReplies.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "ui/KWChooseClassView.h"
#include "ui/KWCourseButton.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <thread>

namespace {

using namespace platform;
using ::testing::ElementsAre;
using Screen = KWLoginSetClassViewController;

// The request paths carry the doubled slash as the fake server receives them; the walk-through
// checks that the single-slash forms get no requests, so these constants must match what the
// screen actually sends.
constexpr const char* kSubjectsPath = "/v2//GetSubjects";
constexpr const char* kClassesPath = "/v2//GetClasses";
constexpr const char* kSetSubjectPath = "/v2//SetSubject";
constexpr const char* kSetMyClassPath = "/v2//SetMyClass";
constexpr const char* kLoginPath = "/v2/Login";

// The subject ids mix strings and a number (12 for "数学") on purpose: the walk-through picks "数学"
// and expects "subid" "12", so the screen must send a numeric id as its text.
Json subjectsReply() {
    return {{"state", "1"},
            {"subjects", Json::array({{{"id", "11"}, {"name", "语文"}},
                                      {{"id", 12}, {"name", "数学"}},
                                      {{"id", "13"}, {"name", "英语"}},
                                      {{"id", "14"}, {"name", "物理"}}})}};
}

// "state" is a number here but a string in subjectsReply, so both forms are covered. Grade "2013"
// at index 1 plus wheels 0, 1, 5 gives class code "2013015", and classMax 15 is the upper bound
// the picker enforces.
Json classesReply() {
    return {{"state", 1},
            {"grades", Json::array({{{"id", "2014"}, {"name", "一年级"}}, {{"id", "2013"}, {"name", "二年级"}}})},
            {"classMax", 15}};
}

// Emptying "gradeclass" is what makes a successful login route to the set-up screen instead of the
// tab bar; open() relies on it.
Json teacherWithoutClass() {
    Json reply = AppHarness::teacherReply();
    reply["myinfo"]["gradeclass"] = "";
    return reply;
}

// Counts the analytics events recorded under this name; the tests expect one only after a
// successful re-login.
int dlyhEvents() {
    return AppHarness::analyticsEventCount("dlyh");
}

std::shared_ptr<ViewController> windowRoot() {
    return AppHarness::windowRoot();
}

// Compares by pointer identity, so it asks whether this exact recognizer object is attached, not
// whether one of the same kind is.
bool hasRecognizer(const View& view, const GestureRecognizer* recognizer) {
    const auto& all = view.gestureRecognizers();
    return std::any_of(all.begin(), all.end(), [&](const auto& r) { return r.get() == recognizer; });
}

// A teacher without a class has logged in: the set-up screen is the window's root, against a server that
// answers the four set-up endpoints and, from then on, "Login" with the teacher's classes.
class SetUpFlow : public ::testing::Test {
protected:
    // Tests that need another answer call h.server().on for the same path again before open(), or
    // before join for the chain steps.
    SetUpFlow() : h(false) {
        h.server().on(kSubjectsPath, FakeServer::json(subjectsReply()));
        h.server().on(kClassesPath, FakeServer::json(classesReply()));
        h.server().on(kSetSubjectPath, FakeServer::json({{"state", "1"}}));
        h.server().on(kSetMyClassPath, FakeServer::json({{"state", 1}}));
    }

    // Launches, logs the teacher in and serves the app until both lists have answered.
    std::shared_ptr<Screen> open() {
        // The first login must get the reply without a class; answerLogin is switched to the full
        // teacher reply only after settle, so the initial login still lands on the set-up screen
        // and any later re-login finds a class.
        h.launch();
        h.answerLogin(teacherWithoutClass());
        EXPECT_TRUE(h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword)) << h.screen().lastError();
        // A failed cast records a failure and returns nullptr; every caller follows with
        // ASSERT_TRUE(screen) so the test stops there.
        auto screen = std::dynamic_pointer_cast<Screen>(windowRoot());
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        EXPECT_TRUE(settle(*screen));
        h.answerLogin(AppHarness::teacherReply());
        return screen;
    }

    // Serves the app until neither the screen nor the re-login waits for a reply.
    bool settle(const Screen& screen) {
        // Returns whatever runUntil reports; both conditions are needed because the join chain
        // ends in a KWRelogin run that outlives the screen's own waiting.
        return h.app().runUntil(
            [&] { return !screen.isWaitingForReplies() && !KWRelogin::shareInstance()->isRunning(); });
    }

    // A null field yields false instead of dereferencing, which matters in the without-lists
    // tests.
    bool tapField(const std::shared_ptr<TextField>& field) { return field && h.screen().tap(field); }

    std::shared_ptr<KWChooseClassView> picker() { return h.screen().findOfType<KWChooseClassView>(); }

    // Turns the four wheels of the open picker and taps "确定".
    bool chooseClass(int grade, int hundreds, int tens, int units) {
        auto p = picker();
        if (!p)
            return false;
        // The && chain stops at the first wheel that cannot be turned, so later wheels and "确定"
        // are left untouched; AGradeListWithoutGradesTakesNoClass depends on this.
        return p->gradePicker()->simulateSelectRow(grade, 0) && p->classPicker1()->simulateSelectRow(hundreds, 0) &&
               p->classPicker2()->simulateSelectRow(tens, 0) && p->classPicker3()->simulateSelectRow(units, 0) &&
               h.screen().tap("确定");
    }

    // Picks the subject and the class as a teacher would.
    void fillIn(Screen& screen, const std::string& subject, int grade, int hundreds, int tens, int units) {
        // ASSERT inside a void helper returns only from the helper; callers that need to stop
        // should check HasFatalFailure, and the tests here simply fail on the next expectation.
        ASSERT_TRUE(tapField(screen.courseField())) << h.screen().lastError();
        ASSERT_TRUE(h.screen().tap(subject)) << h.screen().lastError();
        ASSERT_TRUE(tapField(screen.classField())) << h.screen().lastError();
        ASSERT_TRUE(chooseClass(grade, hundreds, tens, units)) << h.screen().lastError();
    }

    // The short error message over the window: its text with the error icon, gone after 0.7 seconds.
    void expectErrorBriefly(const std::string& text) {
        // Checking at 0.69 and again after 0.01 more pins the HUD's lifetime to exactly 0.7
        // seconds of simulated time.
        EXPECT_EQ(h.screen().hudText(), text);
        EXPECT_EQ(h.screen().hudIcon(), "error.png");
        h.screen().advance(0.69);
        EXPECT_EQ(h.screen().hudText(), text);
        h.screen().advance(0.01);
        EXPECT_EQ(h.screen().hudText(), "");
    }

    // The tap's result is stored first so settle runs even when the tap fails, leaving no request
    // in flight for the next step.
    bool join(Screen& screen) {
        const bool tapped = h.screen().tap(screen.joinButton());
        return settle(screen) && tapped;
    }

    AppHarness h;
};

// --- the whole walk-through ---

TEST_F(SetUpFlow, WalkThroughJoinsTheClassAndLandsInTheTabBar) {
    // Settings are shared with the app context, so values set here are what the re-login sees and
    // overwrites.
    auto& settings = h.app().context().settings();
    // What the teacher had switched before: the re-login resets it like every login.
    settings.set("isAutoOpenVoice", "0");
    settings.set("newMessageCount", "7");

    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->userId(), AppHarness::kTeacherAccount);
    // Both list requests are form POSTs whose only field is Sign=1.
    for (const char* path : {kSubjectsPath, kClassesPath}) {
        auto sent = h.server().lastRequest(path);
        ASSERT_TRUE(sent) << path;
        EXPECT_EQ(sent->method, "POST");
        EXPECT_EQ(sent->form, (FakeServer::Fields{{"Sign", "1"}}));
    }
    // Addressed as base, "/", name: nothing went to the single-slash paths.
    EXPECT_EQ(h.server().requestCount("/v2/GetSubjects"), 0u);
    EXPECT_EQ(h.server().requestCount("/v2/GetClasses"), 0u);
    // The subjects array is kept exactly as received, mixed id types included, and the class reply
    // is kept whole with "grades" and "classMax".
    EXPECT_EQ(screen->allSubObject(), subjectsReply()["subjects"]);
    EXPECT_EQ(screen->allClasss(), classesReply());

    // The subject: the list opens under the panel, the join button makes way.
    ASSERT_TRUE(tapField(screen->courseField()));
    ASSERT_TRUE(screen->courseView());
    EXPECT_TRUE(h.screen().isOnScreen(*screen->courseView()));
    EXPECT_FALSE(h.screen().isOnScreen(*screen->joinButton()));
    for (const char* name : {"语文", "数学", "英语", "物理"})
        EXPECT_TRUE(h.screen().isShowing(name)) << name;
    ASSERT_TRUE(h.screen().tap("数学"));
    EXPECT_EQ(screen->courseField()->text(), "数学");
    ASSERT_TRUE(screen->currentButton());
    EXPECT_TRUE(screen->currentButton()->isSelected());

    // The class: the picker replaces the list; no keyboard opens anywhere.
    ASSERT_TRUE(tapField(screen->classField()));
    // Tapping the class field opens the picker without making either field the editing one, so no
    // keyboard appears.
    EXPECT_FALSE(screen->classField()->isEditing());
    EXPECT_FALSE(screen->courseField()->isEditing());
    EXPECT_FALSE(h.screen().isOnScreen(*screen->courseView()));
    ASSERT_TRUE(picker());
    // The grade wheel lists the "name" of each grade in reply order.
    EXPECT_THAT(picker()->gradePicker()->titlesInComponent(0), ElementsAre("一年级", "二年级"));
    // Grade index 1 is "2013" and wheels 0, 1, 5 make class 15, which is within classMax 15; the
    // code joins grade id with the three digits into "2013015".
    ASSERT_TRUE(chooseClass(1, 0, 1, 5));
    EXPECT_EQ(screen->classField()->text(), "二年级15班");
    EXPECT_EQ(screen->classId(), "2013015");
    EXPECT_FALSE(picker());
    EXPECT_FALSE(h.screen().findOfType<Toolbar>());
    EXPECT_TRUE(h.screen().isOnScreen(*screen->joinButton()));

    // Join: subject, class, then the re-login replaces the screen with the tab bar.
    std::weak_ptr<Screen> gone = screen;
    ASSERT_TRUE(h.screen().tap(screen->joinButton()));
    screen.reset();
    ASSERT_TRUE(h.app().runUntil([&] { return h.tabBarShows(); }));

    auto subject = h.server().lastRequest(kSetSubjectPath);
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->method, "POST");
    EXPECT_EQ(subject->form,
              (FakeServer::Fields{{"subid", "12"}, {"UserID", AppHarness::kTeacherAccount}, {"Sign", "1"}}));
    auto klass = h.server().lastRequest(kSetMyClassPath);
    ASSERT_TRUE(klass);
    EXPECT_EQ(klass->method, "POST");
    EXPECT_EQ(klass->form,
              (FakeServer::Fields{
                  {"gradeClass", "2013015"}, {"userid", AppHarness::kTeacherAccount}, {"type", "1"}, {"Sign", "1"}}));
    // Two logins in total: the one open() submitted and the re-login the join chain starts.
    ASSERT_EQ(h.server().requestCount(kLoginPath), 2u);
    auto relogin = h.server().lastRequest(kLoginPath);
    EXPECT_EQ(relogin->method, "POST");
    EXPECT_EQ(
        relogin->form,
        (FakeServer::Fields{
            {"UserID", AppHarness::kTeacherAccount}, {"PWD", AppHarness::kPassword}, {"From", "IOS"}, {"Sign", "1"}}));

    // The tab bar itself is the window's root, with the teacher's tabs; no HUD was shown on the way.
    EXPECT_EQ(windowRoot(), h.tabBar());
    EXPECT_EQ(h.tabRootClassNames(), (std::vector<std::string>{"NRClassesViewController", "KWHomeWorkViewController",
                                                               "KWMicEducationViewController", "KWMyViewController"}));
    EXPECT_EQ(h.screen().hudText(), "");

    // The stored session and the "UserDic" value read back from the settings file must both equal
    // the re-login's reply, and "userType" becomes "2".
    const Json reply = AppHarness::teacherReply();
    EXPECT_EQ(settings.string("userType"), "2");
    AppHarness::expectStoredSession(reply);
    EXPECT_EQ(Settings(settings.file()).value("UserDic"), reply);
    EXPECT_EQ(dlyhEvents(), 1);

    // The set-up screen went with the re-login, and its observers with it.
    EXPECT_TRUE(gone.expired());
    // With the screen gone, bottom show and hide posts must leave the tab bar as root, so its
    // observers must have been removed with it.
    h.app().context().notifications().post(KWBottomShowNotification);
    h.app().context().notifications().post(KWBottomHideNotification);
    EXPECT_EQ(windowRoot(), h.tabBar());
}

TEST_F(SetUpFlow, TheReloginWaitsFifteenSecondsOnAFreshConnection) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // "语文" has id "11"; grade 0 is "2014" and wheels 0, 0, 3 give "2014003", both checked below.
    fillIn(*screen, "语文", 0, 0, 0, 3);
    ASSERT_TRUE(join(*screen));
    auto request = KWRelogin::shareInstance()->request();
    ASSERT_TRUE(request);
    // The re-login request's tag, 15-second timeout, non-persistent connection and URL are read
    // back from the KWRelogin singleton after it has finished.
    EXPECT_EQ(request->tag(), 102);
    EXPECT_EQ(request->timeOutSeconds(), 15);
    EXPECT_FALSE(request->shouldAttemptPersistentConnection());
    EXPECT_EQ(request->url(), h.server().base() + kLoginPath);
    EXPECT_EQ(h.server().lastRequest(kSetSubjectPath)->field("subid"), "11");
    EXPECT_EQ(h.server().lastRequest(kSetMyClassPath)->field("gradeClass"), "2014003");
    EXPECT_TRUE(h.tabBarShows());
}

// --- the class number on the wheels ---

TEST_F(SetUpFlow, ClassNumbersFromOneToClassMaxAreTaken) {
    // Each case turns the three digit wheels under grade 0 ("2014"). The class number is hundreds,
    // tens, units; it is taken only when it is between 1 and classMax 15. So 0 and 16 are refused
    // while 1 and 15 are accepted.
    struct Case {
        int wheels[3];
        bool taken;
        const char* code;
        const char* shown;
    } cases[] = {
        {{0, 0, 0}, false, "", ""},
        {{0, 0, 1}, true, "2014001", "一年级1班"},
        {{0, 1, 5}, true, "2014015", "一年级15班"},
        {{0, 1, 6}, false, "", ""},
        {{1, 0, 0}, false, "", ""},
        {{1, 9, 9}, false, "", ""},
    };
    auto screen = open();
    ASSERT_TRUE(screen);
    // The cases run on one screen in order, so an accepted case sets the choice that the refused
    // cases after it must leave alone; after {0,1,5} the code stays "2014015" through the last
    // three cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wheels[0] << c.wheels[1] << c.wheels[2]);
        ASSERT_TRUE(tapField(screen->classField())) << h.screen().lastError();
        const std::string codeBefore = screen->classId();
        const std::string shownBefore = screen->classField()->text();
        ASSERT_TRUE(chooseClass(0, c.wheels[0], c.wheels[1], c.wheels[2])) << h.screen().lastError();
        if (c.taken) {
            EXPECT_EQ(screen->classId(), c.code);
            EXPECT_EQ(screen->classField()->text(), c.shown);
            EXPECT_FALSE(picker());
            EXPECT_EQ(h.screen().hudText(), "");
            continue;
        }
        // Refused: the message names "classMax", the picker stays, the earlier choice stands.
        expectErrorBriefly("班级必须在0-15之间");
        EXPECT_TRUE(picker());
        EXPECT_EQ(screen->classId(), codeBefore);
        EXPECT_EQ(screen->classField()->text(), shownBefore);
        // Refused cases close the picker with "取消" so the next iteration's tap opens a fresh one.
        ASSERT_TRUE(h.screen().tap("取消")) << h.screen().lastError();
        EXPECT_FALSE(picker());
    }
}

// All wheels start at row 0, which is class 0 and is refused like any number outside 1 to
// classMax.
TEST_F(SetUpFlow, WheelsLeftAloneGiveClassZero) {
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapField(screen->classField()));
    ASSERT_TRUE(h.screen().tap("确定"));
    EXPECT_EQ(h.screen().hudText(), "班级必须在0-15之间");
    EXPECT_EQ(screen->classId(), "");
}

TEST_F(SetUpFlow, AGradeListWithoutGradesTakesNoClass) {
    // An empty grade list still opens the picker, but no class can be taken because there is no
    // grade to combine with the digits.
    h.server().on(kClassesPath, FakeServer::json({{"state", "1"}, {"grades", Json::array()}, {"classMax", 15}}));
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapField(screen->classField()));
    ASSERT_TRUE(picker());
    EXPECT_TRUE(picker()->gradePicker()->titlesInComponent(0).empty());
    EXPECT_FALSE(chooseClass(0, 0, 0, 1)); // the grade wheel has no row to turn to
    // The units wheel still turns, so "确定" is tapped with class 1 chosen; the choice is refused
    // and the picker stays open.
    ASSERT_TRUE(picker()->classPicker3()->simulateSelectRow(1, 0));
    ASSERT_TRUE(h.screen().tap("确定"));
    EXPECT_EQ(screen->classId(), "");
    EXPECT_EQ(screen->classField()->text(), "");
    EXPECT_TRUE(picker());
    EXPECT_EQ(windowRoot(), screen);
}

// --- opening and closing the list and the picker ---

TEST_F(SetUpFlow, TheSubjectFieldOpensAndClosesTheList) {
    auto screen = open();
    ASSERT_TRUE(screen);
    int shows = 0, hides = 0;
    auto& center = h.app().context().notifications();
    // The show post carries the screen as its object; the hide post's object is not checked.
    auto onShow = center.observe(KWBottomShowNotification, [&](const Notification& n) {
        EXPECT_EQ(n.object.get(), static_cast<void*>(screen.get()));
        ++shows;
    });
    auto onHide = center.observe(KWBottomHideNotification, [&](const Notification&) { ++hides; });
    // The dismiss recognizer is one object the screen keeps; it is attached to the view while the
    // list or picker is open and detached when they close.
    const auto* anywhere = screen->dismissRecognizer().get();

    ASSERT_TRUE(tapField(screen->courseField()));
    EXPECT_FALSE(screen->courseView()->isHidden());
    EXPECT_TRUE(screen->joinButton()->isHidden());
    EXPECT_TRUE(screen->scrollLayout());
    EXPECT_TRUE(hasRecognizer(*screen->view(), anywhere));
    EXPECT_EQ(shows, 1);

    // A second tap on the same field closes the list, shows the join button again and posts the
    // hide notification once.
    ASSERT_TRUE(tapField(screen->courseField()));
    EXPECT_TRUE(screen->courseView()->isHidden());
    EXPECT_FALSE(screen->joinButton()->isHidden());
    EXPECT_FALSE(hasRecognizer(*screen->view(), anywhere));
    EXPECT_EQ(hides, 1);

    // The buttons are laid out once, on the first showing.
    ASSERT_TRUE(tapField(screen->courseField()));
    // Reopening the list does not add buttons again: still exactly one per subject.
    EXPECT_EQ(screen->courseView()->descendantsOfType<KWCourseButton>().size(), 4u);
    EXPECT_EQ(shows, 2);
}

TEST_F(SetUpFlow, ATapAnywhereClosesWhatIsOpen) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // The first ImageView under the root is the full-screen background, used as a tap target
    // outside every control.
    auto background = screen->view()->descendantsOfType<ImageView>().front();
    const auto* anywhere = screen->dismissRecognizer().get();

    // Before anything opens, a tap on the screen does nothing.
    EXPECT_FALSE(h.screen().tap(background));

    ASSERT_TRUE(tapField(screen->courseField()));
    ASSERT_TRUE(h.screen().tap(background));
    EXPECT_TRUE(screen->courseView()->isHidden());
    EXPECT_FALSE(screen->joinButton()->isHidden());
    EXPECT_FALSE(hasRecognizer(*screen->view(), anywhere));

    ASSERT_TRUE(tapField(screen->classField()));
    // Taps on the picker and on the toolbar's buttons are theirs.
    ASSERT_TRUE(h.screen().tap(picker()));
    ASSERT_TRUE(picker());
    auto bar = h.screen().findOfType<Toolbar>();
    ASSERT_TRUE(bar);
    for (const auto& item : bar->itemViews())
        EXPECT_FALSE(screen->shouldReceiveTouch(*screen->dismissRecognizer(), *item));
    EXPECT_TRUE(screen->shouldReceiveTouch(*screen->dismissRecognizer(), *background));
    ASSERT_TRUE(h.screen().tap(background));
    EXPECT_FALSE(picker());
    EXPECT_FALSE(h.screen().findOfType<Toolbar>());
    EXPECT_FALSE(hasRecognizer(*screen->view(), anywhere));
}

TEST_F(SetUpFlow, TheListAndThePickerCloseEachOther) {
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapField(screen->classField()));
    ASSERT_TRUE(picker());
    // Opening the list removes the picker and its toolbar, and opening the picker hides the list,
    // so at most one of them is up at a time.
    ASSERT_TRUE(tapField(screen->courseField()));
    EXPECT_FALSE(picker());
    EXPECT_FALSE(h.screen().findOfType<Toolbar>());
    EXPECT_TRUE(h.screen().isOnScreen(*screen->courseView()));
    EXPECT_TRUE(screen->joinButton()->isHidden());

    ASSERT_TRUE(tapField(screen->classField()));
    EXPECT_TRUE(picker());
    EXPECT_TRUE(screen->courseView()->isHidden());
    // The toolbar is in front, above the picker.
    auto bar = h.screen().findOfType<Toolbar>();
    ASSERT_TRUE(bar);
    // The toolbar is the view's last subview, which puts it in front of the picker.
    EXPECT_EQ(screen->view()->subviews().back(), bar);
    ASSERT_TRUE(h.screen().tap("取消"));
    EXPECT_FALSE(picker());
}

// --- before the lists have come ---

struct ListFailure {
    // name becomes the generated test name, so it must stay alphanumeric and unique within the
    // suite.
    const char* name;
    FakeServer::Reply reply;
};

// Lets gtest print the parameter by name instead of dumping its bytes in failure messages.
void PrintTo(const ListFailure& c, std::ostream* out) {
    *out << c.name;
}

class SetUpWithoutLists : public SetUpFlow, public ::testing::WithParamInterface<ListFailure> {};

// Both lists get the same failing reply, so the screen ends up with an empty subject array and an
// empty class object.
TEST_P(SetUpWithoutLists, TheFieldsShowAWaitingMessageForAQuarterSecondAndOpenNothing) {
    h.server().on(kSubjectsPath, GetParam().reply);
    h.server().on(kClassesPath, GetParam().reply);
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->allSubObject().empty());
    EXPECT_EQ(screen->allClasss(), Json::object());

    // Each field pairs with the waiting text it shows while its list is missing.
    struct Field {
        std::shared_ptr<TextField> field;
        const char* waiting;
    } fields[] = {{screen->classField(), "正在获取所有班级"}, {screen->courseField(), "授课科目正在请求中..."}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.waiting);
        ASSERT_TRUE(tapField(f.field)) << h.screen().lastError();
        EXPECT_EQ(h.screen().hudText(), f.waiting);
        auto hud = ProgressHUD::HUDForView(screen->view());
        ASSERT_TRUE(hud);
        // The waiting HUD dims the background and spins; checks at 0.24 and 0.25 seconds pin its
        // lifetime to a quarter second.
        EXPECT_TRUE(hud->dimBackground());
        EXPECT_EQ(hud->mode(), ProgressHUDMode::Indeterminate);
        h.screen().advance(0.24);
        EXPECT_EQ(h.screen().hudText(), f.waiting);
        h.screen().advance(0.01);
        EXPECT_EQ(h.screen().hudText(), "");
        EXPECT_FALSE(picker());
        EXPECT_FALSE(h.screen().findOfType<Toolbar>());
        auto list = screen->courseView();
        // The list may never have been built; either it is absent or it is off screen.
        EXPECT_TRUE(!list || !h.screen().isOnScreen(*list));
        EXPECT_FALSE(screen->joinButton()->isHidden());
        EXPECT_FALSE(hasRecognizer(*screen->view(), screen->dismissRecognizer().get()));
    }
}

// Covers a refused state as string "0", an unknown numeric state 2, a body that is not JSON, an
// HTTP 500 and a dropped connection.
INSTANTIATE_TEST_SUITE_P(Replies, SetUpWithoutLists,
                         ::testing::Values(ListFailure{"Refused", FakeServer::json({{"state", "0"}})},
                                           ListFailure{"StateTwo", FakeServer::json({{"state", 2}})},
                                           ListFailure{"NotJson", FakeServer::fault(FakeServer::Fault::NotJson)},
                                           ListFailure{"Http500", FakeServer::fault(FakeServer::Fault::Http500NotJson)},
                                           ListFailure{"Dropped",
                                                       FakeServer::fault(FakeServer::Fault::DropConnection)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the lists answer, the fields and the picker keep the screen standing and take no class.
class SetUpBadLists : public SetUpFlow, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SetUpBadLists, NothingBreaks) {
    // installBadReply and badReplies come from the test support code; every entry of the corpus is
    // tried against both list endpoints at once.
    installBadReply(h.server(), kSubjectsPath, GetParam());
    installBadReply(h.server(), kClassesPath, GetParam());
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapField(screen->courseField()));
    // Advancing one second lets any HUD from the previous tap expire before the next field is
    // tapped.
    h.screen().advance(1);
    ASSERT_TRUE(tapField(screen->classField()));
    h.screen().advance(1);
    // Some bad replies still yield a usable class list and others do not, so "确定" is tapped only
    // when a picker actually opened.
    if (picker()) {
        ASSERT_TRUE(h.screen().tap("确定"));
        h.screen().advance(2);
    }
    EXPECT_EQ(screen->classId(), "");
    EXPECT_EQ(screen->courseField()->text(), "");
    EXPECT_EQ(windowRoot(), screen);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SetUpBadLists, ::testing::ValuesIn(badReplies(false)), badReplyName);

// --- joining ---

TEST_F(SetUpFlow, JoiningNeedsBothFields) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // The lambda captures screen by reference, so after screen is reassigned below, later calls
    // check the new screen. A failing ASSERT inside it ends only that call.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(h.screen().tap(screen->joinButton())) << h.screen().lastError();
        expectErrorBriefly("请选择主授课和班级");
        EXPECT_TRUE(settle(*screen));
        // A refused join must send nothing: no subject request follows.
        EXPECT_EQ(h.server().requestCount(kSetSubjectPath), 0u);
    };
    check("nothing chosen");
    ASSERT_TRUE(tapField(screen->classField()));
    ASSERT_TRUE(chooseClass(0, 0, 0, 7));
    check("only the class");

    // A new screen for the other half.
    auto other = std::make_shared<Screen>();
    Application::shared().keyWindow()->setRootViewController(other);
    screen.reset();
    // The new screen sends its own list requests, which must finish before its fields can open.
    ASSERT_TRUE(settle(*other));
    ASSERT_TRUE(tapField(other->courseField()));
    ASSERT_TRUE(h.screen().tap("英语"));
    // Tapping the subject field again closes the list, because the join button is hidden while the
    // list is open.
    ASSERT_TRUE(tapField(other->courseField()));
    screen = other;
    check("only the subject");
}

struct ChainFailure {
    const char* name;
    const char* path;
    FakeServer::Reply reply;
};

void PrintTo(const ChainFailure& c, std::ostream* out) {
    *out << c.name;
}

class SetUpChainFailure : public SetUpFlow, public ::testing::WithParamInterface<ChainFailure> {};

// A refused or lost step stops the chain without a word; joining again repeats both steps.
TEST_P(SetUpChainFailure, StopsSilentlyAndJoiningAgainRepeatsTheSteps) {
    // The screen chooses "物理" (id "14") and grade 1 ("2013") with class 2, so the retry sends "14"
    // and "2013002".
    const ChainFailure& c = GetParam();
    auto screen = open();
    ASSERT_TRUE(screen);
    fillIn(*screen, "物理", 1, 0, 0, 2);
    // The failing reply is installed after open() so only the join chain is affected, not the
    // lists.
    h.server().on(c.path, c.reply);
    ASSERT_TRUE(join(*screen));
    // (The HTTP client may send a request again on a dropped reused connection: count at least once.)
    const bool subjectFailed = std::string(c.path) == kSetSubjectPath;
    const std::size_t subjects = h.server().requestCount(kSetSubjectPath);
    const std::size_t classes = h.server().requestCount(kSetMyClassPath);
    EXPECT_GE(subjects, 1u);
    if (subjectFailed)
        EXPECT_EQ(classes, 0u);
    else
        EXPECT_GE(classes, 1u);
    // One login means the chain never reached the re-login; the screen stays root with no HUD.
    EXPECT_EQ(h.server().requestCount(kLoginPath), 1u);
    EXPECT_EQ(windowRoot(), screen);
    EXPECT_EQ(h.screen().hudText(), "");

    // With the failed step answering state "1" again, a second join sends both steps anew and the
    // re-login completes.
    h.server().on(c.path, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(join(*screen));
    EXPECT_GT(h.server().requestCount(kSetSubjectPath), subjects);
    EXPECT_GT(h.server().requestCount(kSetMyClassPath), classes);
    EXPECT_EQ(h.server().lastRequest(kSetMyClassPath)->field("gradeClass"), "2013002");
    EXPECT_EQ(h.server().lastRequest(kSetSubjectPath)->field("subid"), "14");
    EXPECT_EQ(windowRoot(), h.tabBar());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SetUpChainFailure,
    ::testing::Values(
        ChainFailure{"SubjectRefused", kSetSubjectPath, FakeServer::json({{"state", "0"}})},
        ChainFailure{"SubjectNotJson", kSetSubjectPath, FakeServer::fault(FakeServer::Fault::NotJson)},
        ChainFailure{"SubjectDropped", kSetSubjectPath, FakeServer::fault(FakeServer::Fault::DropConnection)},
        ChainFailure{"ClassExists", kSetMyClassPath, FakeServer::json({{"state", 2}})},
        ChainFailure{"ClassHttp500", kSetMyClassPath, FakeServer::fault(FakeServer::Fault::Http500NotJson)},
        ChainFailure{"ClassDropped", kSetMyClassPath, FakeServer::fault(FakeServer::Fault::DropConnection)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the re-login's answers ---

struct ReloginCase {
    const char* name;
    FakeServer::Reply reply;
    const char* hud; // the error HUD over the window; "" for none
    bool tabs;
};

void PrintTo(const ReloginCase& c, std::ostream* out) {
    *out << c.name;
}

// Replaces only "state" so each case differs from the full teacher reply in that one field.
Json withState(Json reply, Json state) {
    reply["state"] = std::move(state);
    return reply;
}

class SetUpRelogin : public SetUpFlow, public ::testing::WithParamInterface<ReloginCase> {};

TEST_P(SetUpRelogin, LandsOnlyWithAClass) {
    const ReloginCase& c = GetParam();
    auto& settings = h.app().context().settings();
    auto screen = open();
    ASSERT_TRUE(screen);
    // A marker value: "userType" stays "9" unless a successful re-login overwrites it with "2".
    settings.set("userType", "9");
    fillIn(*screen, "数学", 0, 0, 1, 0);
    h.answerLogin(c.reply);
    ASSERT_TRUE(join(*screen));
    // The count is two whatever the reply, so each case shows the re-login was actually sent.
    ASSERT_EQ(h.server().requestCount(kLoginPath), 2u);

    EXPECT_EQ(h.tabBarShows(), c.tabs);
    EXPECT_EQ(std::dynamic_pointer_cast<Screen>(windowRoot()) == screen, !c.tabs);
    EXPECT_EQ(settings.string("userType"), c.tabs ? "2" : "9");
    EXPECT_EQ(dlyhEvents(), c.tabs ? 1 : 0);
    EXPECT_EQ(h.screen().hudText(), c.hud);
    // An empty hud string means no error HUD is expected, so the timing check runs only for cases
    // that show one.
    if (*c.hud) {
        // The error HUD over the window goes after 0.7 seconds.
        h.screen().advance(0.69);
        EXPECT_EQ(h.screen().hudText(), c.hud);
        h.screen().advance(0.01);
        EXPECT_EQ(h.screen().hudText(), "");
    }
}

// Only a reply with state "1" or 1 and a class lands on the tab bar. A refused state shows "登录失败",
// a non-JSON reply or HTTP 500 shows "服务器异常", while a reply still without a class and a dropped
// connection show nothing and leave the screen up.
INSTANTIATE_TEST_SUITE_P(
    Replies, SetUpRelogin,
    ::testing::Values(
        ReloginCase{"WithClass", FakeServer::json(AppHarness::teacherReply()), "", true},
        ReloginCase{"StateOneAsNumber", FakeServer::json(withState(AppHarness::teacherReply(), 1)), "", true},
        ReloginCase{"StillWithoutClass", FakeServer::json(teacherWithoutClass()), "", false},
        ReloginCase{"Refused", FakeServer::json(withState(AppHarness::teacherReply(), "0")), "登录失败", false},
        ReloginCase{"StateTwo", FakeServer::json(withState(AppHarness::teacherReply(), 2)), "登录失败", false},
        ReloginCase{"NotJson", FakeServer::fault(FakeServer::Fault::NotJson), "服务器异常", false},
        ReloginCase{"Http500", FakeServer::fault(FakeServer::Fault::Http500NotJson), "服务器异常", false},
        ReloginCase{"Dropped", FakeServer::fault(FakeServer::Fault::DropConnection), "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A re-login whose session cannot be saved (the disk is full) says so as other failed saves do and leaves
// the set-up screen up.
TEST_F(SetUpFlow, AReloginWhoseSessionCannotBeSavedSaysSoAndStays) {
    auto screen = open();
    ASSERT_TRUE(screen);
    fillIn(*screen, "数学", 0, 0, 1, 0);
    {
        // The file size limit applies only inside this block, so the settings file can be written
        // again before the checks that follow.
        ScopedFileSizeLimit full(0);
        ASSERT_TRUE(join(*screen));
    }
    ASSERT_EQ(h.server().requestCount(kLoginPath), 2u);
    EXPECT_FALSE(h.tabBarShows());
    EXPECT_EQ(std::dynamic_pointer_cast<Screen>(windowRoot()), screen);
    expectErrorBriefly("保存失败");
}

// --- the layout ---

TEST_F(SetUpFlow, PanelFieldsAndButtonWhereTheDesignPutsThem) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto root = screen->view();
    EXPECT_EQ(root->backgroundColor(), Color::white());
    auto background = root->descendantsOfType<ImageView>().front();
    EXPECT_EQ(background->image()->name(), "login_set_class_image");
    EXPECT_EQ(background->frame(), root->bounds());

    EXPECT_EQ(screen->backView()->frame(), (Rect{20, 120, 280, 300}));
    EXPECT_TRUE(h.screen().isShowing("尊敬的无老师,请您设置主授科目和班级"));
    auto course = screen->courseField();
    auto klass = screen->classField();
    EXPECT_EQ(course->tag(), 23);
    EXPECT_EQ(course->placeholder(), "主授科目");
    EXPECT_EQ(klass->tag(), 24);
    EXPECT_EQ(klass->placeholder(), "班级");
    EXPECT_EQ(course->font().size, 14);
    EXPECT_EQ(klass->frame().y() - course->frame().y(), 40);
    EXPECT_EQ(course->superview()->frame(), (Rect{10, 40, 260, 80}));
    EXPECT_EQ(course->superview()->layer().cornerRadius, 4);
    EXPECT_EQ(screen->joinButton()->frame(), (Rect{35, 240, 210, 38}));
    EXPECT_EQ(screen->joinButton()->currentImage()->name(), "login_class_icon_into");

    // The subject list: three columns under the panel.
    ASSERT_TRUE(tapField(course));
    auto list = screen->courseView();
    EXPECT_EQ(list->frame(), (Rect{30, 240, 260, 368}));
    EXPECT_FALSE(list->showsVerticalScrollIndicator());
    auto buttons = list->descendantsOfType<KWCourseButton>();
    ASSERT_EQ(buttons.size(), 4u);
    // The list is 260 wide; the three columns share 260 - 60 = 200, so each button is about 66.67
    // wide. Button 3 starts a second row at x 20, y 60, and button 1 sits at x 20 + 76.67 = 96.67.
    const double w = (260.0 - 60) / 3;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[std::size_t(i)]->tag(), i);
        const Rect f = buttons[std::size_t(i)]->frame();
        EXPECT_NEAR(f.x(), 20 + (w + 10) * (i % 3), 1e-9) << i;
        EXPECT_NEAR(f.y(), 20.0 + 40 * (i / 3), 1e-9) << i;
        EXPECT_NEAR(f.width(), w, 1e-9) << i;
        EXPECT_EQ(f.height(), 30) << i;
    }
    // A tap on another subject moves the selection; a tap on the selected one changes nothing.
    ASSERT_TRUE(h.screen().tap(buttons[0]));
    ASSERT_TRUE(h.screen().tap(buttons[3]));
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[3]->isSelected());
    EXPECT_EQ(buttons[3]->currentTitleColor(), Color::green());
    EXPECT_EQ(buttons[0]->currentTitleColor(), Color::black());
    ASSERT_TRUE(h.screen().tap(buttons[3]));
    EXPECT_TRUE(buttons[3]->isSelected());
    EXPECT_EQ(course->text(), "物理");

    // The picker and its toolbar at the bottom: "取消" on the left, "确定" on the right.
    ASSERT_TRUE(tapField(klass));
    // The picker is 216 high at the bottom and the 50-high toolbar sits directly above it, at y
    // 302 here.
    EXPECT_EQ(picker()->frame(), (Rect{0, 352, 320, 216}));
    EXPECT_EQ(picker()->backgroundColor(), Color::gray());
    auto bar = h.screen().findOfType<Toolbar>();
    EXPECT_EQ(bar->frame(), (Rect{0, 302, 320, 50}));
    auto cancel = std::dynamic_pointer_cast<Button>(h.screen().find("取消"));
    auto confirm = std::dynamic_pointer_cast<Button>(h.screen().find("确定"));
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(cancel->frame().size, (Size{60, 40}));
    EXPECT_EQ(cancel->currentTitleColor(), Color::blue());
    EXPECT_LT(cancel->frame().x(), 30);
    EXPECT_GT(confirm->frame().maxX(), 290);
}

struct ScreenSizeCase {
    const char* name;
    // pixels sets the device screen before launch; panelY is where the panel must be while the
    // picker is open.
    Size pixels;
    double panelY;
};

void PrintTo(const ScreenSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class SetUpScreenSize : public SetUpFlow, public ::testing::WithParamInterface<ScreenSizeCase> {};

TEST_P(SetUpScreenSize, ThePanelMovesUpOnlyWhereThePickerWouldCoverIt) {
    DeviceProfile::current().setScreenPixelSize(GetParam().pixels);
    auto screen = open();
    ASSERT_TRUE(screen);
    // The panel starts at y 120 on every screen size and moves only when the picker opens.
    EXPECT_EQ(screen->backView()->frame().y(), 120);
    ASSERT_TRUE(tapField(screen->classField()));
    const double height = screen->view()->bounds().height();
    EXPECT_EQ(screen->backView()->frame().y(), GetParam().panelY);
    EXPECT_EQ(picker()->frame().y(), height - 216);
    ASSERT_TRUE(h.screen().tap("取消"));
    // The list is made under the panel where it is now.
    ASSERT_TRUE(tapField(screen->courseField()));
    // The list is placed 120 below the panel's current y, so on the short screen it opens at 94 +
    // 120 = 214.
    EXPECT_EQ(screen->courseView()->frame().y(), GetParam().panelY + 120);
}

INSTANTIATE_TEST_SUITE_P(Screens, SetUpScreenSize,
                         ::testing::Values(ScreenSizeCase{"Tall", {640, 1136}, 120},
                                           ScreenSizeCase{"Short", {640, 960}, 480 - 216 - 50 - 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the observers ---

class SetUpObservers : public ::testing::Test {
protected:
    AppHarness h;
    NotificationCenter& center() { return h.app().context().notifications(); }
};

TEST_F(SetUpObservers, AnySendersBottomShowAndHideMoveTheTapAnywhere) {
    auto screen = std::make_shared<Screen>();
    auto view = screen->view();
    const auto* anywhere = screen->dismissRecognizer().get();
    ASSERT_TRUE(anywhere);
    auto someone = std::make_shared<int>(0);
    // The sender is irrelevant: any object posting the bottom show notification makes the screen
    // attach its dismiss recognizer.
    center().post(KWBottomShowNotification, someone);
    EXPECT_TRUE(hasRecognizer(*view, anywhere));
    center().post(KWBottomHideNotification);
    EXPECT_FALSE(hasRecognizer(*view, anywhere));

    // Posted from another thread, it is handled on the main queue.
    std::thread([&] { center().post(KWBottomShowNotification); }).join();
    EXPECT_FALSE(hasRecognizer(*view, anywhere));
    h.app().runLoop().runUntilIdle();
    EXPECT_TRUE(hasRecognizer(*view, anywhere));
}

TEST_F(SetUpObservers, AScreenThatHasGoneHearsNothing) {
    auto screen = std::make_shared<Screen>();
    // Keeping the view alive lets the test check that no observer of the destroyed screen attached
    // a recognizer to it, whether posted on this thread or another.
    auto view = screen->view(); // outlives its screen
    std::weak_ptr<Screen> gone = screen;
    screen.reset();
    ASSERT_TRUE(gone.expired());
    center().post(KWBottomShowNotification);
    center().post(KWBottomHideNotification);
    std::thread([&] { center().post(KWBottomShowNotification); }).join();
    h.app().runLoop().runUntilIdle();
    EXPECT_TRUE(view->gestureRecognizers().empty());
}

} // namespace
