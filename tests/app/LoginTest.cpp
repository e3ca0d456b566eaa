/*
 * Drives the login screen through an AppHarness against a fake server and checks what each reply
 * leaves behind: the HUD text and its one-second life, which screen the window ends on, and which
 * of the account, password, userType, UserDic and the dlyh analytics event get stored. A table of
 * Outcome rows feeds one parameterised test and a corpus of bad replies feeds another. Fixture
 * tests check the request and its connection, empty fields, the stored session, a full disk, the
 * password's absence from files and the HUD's look. Further tests cover the two screen sizes and
 * the design's frames.
 */
#include "app/KWLoginSetClassViewController.h"
#include "app/KWViewController.h"
#include "app/MainTabBarViewController.h"
#include "services/KWUserInfomation.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BadReplies.h"
#include "tests/support/RequestWatch.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include "platform/core/Context.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Settings.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace platform;
using User = AppHarness::User;

// Counts analytics events named dlyh; a login that reaches the tabs is expected to add exactly
// one, and every other outcome none.
int dlyhEvents() {
    return AppHarness::analyticsEventCount("dlyh");
}

std::shared_ptr<ViewController> windowRoot() {
    return AppHarness::windowRoot();
}

// --- every outcome of a login ---

enum class Lands { OnLogin, OnTabs, OnSetUp };

// One row of the outcome table: the reply the fake server gives and what the test then expects on
// screen and in storage. lands and keepsAccount are checked separately, so a row can keep the
// account yet stay on the login screen, as StudentWithoutClass does.
struct Outcome {
    const char* name;
    FakeServer::Reply reply;
    const char* hud; // what the login HUD says after the reply ("" when the screen has gone)
    Lands lands;
    bool keepsAccount; // the account and password are stored
};

// Lets gtest print a row by its name in failure messages instead of dumping the struct.
void PrintTo(const Outcome& c, std::ostream* out) {
    *out << c.name;
}

// Takes the reply by value and returns the changed copy, so the shared teacher and student replies
// stay untouched between rows.
Json with(Json reply, const std::string& key, Json value) {
    reply["myinfo"][key] = std::move(value);
    return reply;
}

// Removes the key outright, unlike with(…, ""), so a missing gradeclass and an empty one are
// tested as two rows.
Json withoutGradeclass(Json reply) {
    reply["myinfo"].erase("gradeclass");
    return reply;
}

// state is given as text or as a number; the rows check that both "1" and 1 count as success while
// "0", 2 and a missing state fail.
Json withState(Json reply, Json state) {
    reply["state"] = std::move(state);
    return reply;
}

// Rows cover the state values, a reply spread over CRLF, tabs and indented JSON and served as
// text/html that must still parse, three server faults, and the missing-class cases: a teacher
// goes to class set-up, a student stays on the login screen with a message, and both keep the
// account.
std::vector<Outcome> outcomes() {
    const Json teacher = AppHarness::teacherReply();
    const Json student = AppHarness::studentReply();
    return {
        {"RefusedStateZero", FakeServer::json(withState(student, "0")), "登录失败", Lands::OnLogin, false},
        {"StateOneAsNumber", FakeServer::json(withState(student, 1)), "", Lands::OnTabs, true},
        {"StateOneAsText", FakeServer::json(student), "", Lands::OnTabs, true},
        {"StateTwo", FakeServer::json(withState(student, 2)), "登录失败", Lands::OnLogin, false},
        {"StateMissing", FakeServer::json({{"myinfo", student["myinfo"]}}), "登录失败", Lands::OnLogin, false},
        {"BrokenOverLinesAndTabs",
         FakeServer::text("{\r\n\t\"state\":\t\"1\",\n\t\"myinfo\": " + student["myinfo"].dump(2) +
                              ",\r\n\t\"myclass\": []\r\n}",
                          "text/html"),
         "", Lands::OnTabs, true},
        {"NoJson", FakeServer::fault(FakeServer::Fault::NotJson), "网络异常", Lands::OnLogin, false},
        {"Http500", FakeServer::fault(FakeServer::Fault::Http500NotJson), "网络异常", Lands::OnLogin, false},
        {"TransportFailure", FakeServer::fault(FakeServer::Fault::DropConnection), "The network connection was lost.",
         Lands::OnLogin, false},
        {"TeacherWithoutClass", FakeServer::json(with(teacher, "gradeclass", "")), "", Lands::OnSetUp, true},
        {"TeacherWithoutClassKey", FakeServer::json(withoutGradeclass(teacher)), "", Lands::OnSetUp, true},
        {"StudentWithoutClass", FakeServer::json(with(student, "gradeclass", "")), "你没有加入任何班级", Lands::OnLogin,
         true},
    };
}

class LoginOutcomeTest : public ::testing::TestWithParam<Outcome> {};

// userType 9 and a UserDic with a previous key are seeded first, so the end checks can tell what
// the login overwrote: only rows landing on the tabs replace both, turning userType into 1 for the
// student reply.
TEST_P(LoginOutcomeTest, ShowsItsTextAndStoresOnlyWhatItShould) {
    AppHarness h;
    const Outcome& c = GetParam();
    auto& settings = h.app().context().settings();
    settings.set("userType", "9");
    settings.set("UserDic", Json{{"previous", true}});

    h.answerLogin(c.reply);
    ASSERT_TRUE(h.submitLogin("u-typed", "p-typed")) << h.screen().lastError();
    // Exactly one request per submit, so each row is judged on its one reply.
    ASSERT_EQ(h.server().requestCount("/v2/Login"), 1u);

    auto login = h.loginScreen();
    switch (c.lands) {
    case Lands::OnLogin: {
        EXPECT_FALSE(h.tabBarShows());
        const std::string shown = h.screen().hudText();
        EXPECT_EQ(shown, c.hud);
        EXPECT_EQ(login->accountField()->text(), "u-typed");
        EXPECT_EQ(login->passwordField()->text(), "p-typed");
        // The HUD goes after one second.
        h.screen().advance(0.99);
        EXPECT_EQ(h.screen().hudText(), shown);
        // At 0.99 s the text is unchanged; the last 0.01 s reaches exactly one second and clears
        // it, pinning the delay from both sides.
        h.screen().advance(0.01);
        EXPECT_EQ(h.screen().hudText(), "");
        // The login screen is still up, found by its account field's placeholder.
        EXPECT_TRUE(h.screen().isShowing("请输入Tesslink账号"));
        break;
    }
    case Lands::OnTabs:
        EXPECT_TRUE(h.tabBarShows());
        break;
    case Lands::OnSetUp:
        // Set-up replaces the window's root, so the root itself is the set-class screen.
        EXPECT_TRUE(std::dynamic_pointer_cast<KWLoginSetClassViewController>(windowRoot()));
        break;
    }

    const bool tabs = c.lands == Lands::OnTabs;
    // Rows that do not keep the account leave userID reading as empty and no password; the
    // password goes to the credential store, not the settings.
    EXPECT_EQ(settings.string("userID"), c.keepsAccount ? "u-typed" : "");
    EXPECT_EQ(h.app().context().credentials().get("passWord"),
              c.keepsAccount ? std::optional<std::string>("p-typed") : std::nullopt);
    EXPECT_EQ(settings.string("userType"), tabs ? "1" : "9");
    EXPECT_EQ(settings.value("UserDic").contains("previous"), !tabs);
    EXPECT_EQ(dlyhEvents(), tabs ? 1 : 0);
}

// Names each instance after its row, e.g.
// Replies/LoginOutcomeTest.ShowsItsTextAndStoresOnlyWhatItShould/StateTwo.
INSTANTIATE_TEST_SUITE_P(Replies, LoginOutcomeTest, ::testing::ValuesIn(outcomes()),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever comes back, a bad reply leaves the user on the login screen with a message.
class LoginBadReplyTest : public ::testing::TestWithParam<BadReply> {};

TEST_P(LoginBadReplyTest, StaysOnTheLoginScreen) {
    AppHarness h;
    const BadReply& bad = GetParam();
    installBadReply(h.server(), "/v2/Login", bad);
    ASSERT_TRUE(h.submitLogin("u-typed", "p-typed")) << h.screen().lastError();
    EXPECT_FALSE(h.tabBarShows());
    const std::string shown = h.screen().hudText();
    switch (bad.kind) {
    case BadReply::Kind::Transport:
        // A transport failure shows the system's own message, so only its presence is checked, and
        // that it is not the loading text left over.
        EXPECT_TRUE(!shown.empty() && shown != AppHarness::kLoadingText) << shown;
        break;
    case BadReply::Kind::NotJson:
    case BadReply::Kind::NonObject:
        EXPECT_EQ(shown, "网络异常");
        break;
    case BadReply::Kind::BadObject: {
        // A success without the user's details is a user without a class.
        const bool success = json::intValue(json::parseObject(bad.reply.body).value_or(Json()), "state") == 1;
        EXPECT_EQ(shown, success ? "你没有加入任何班级" : "登录失败");
        break;
    }
    }
    // UserDic was never seeded in this test, so any entry would have come from the failed login.
    EXPECT_FALSE(h.app().context().settings().has("UserDic"));
}

INSTANTIATE_TEST_SUITE_P(Corpus, LoginBadReplyTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

// --- the login request and the session ---

class LoginTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so each starts with a fresh harness.
    AppHarness h;
};

// The form carries exactly these four fields: the typed account and password plus From and Sign,
// which are the same for every login.
TEST_F(LoginTest, SendsTheTypedAccountAndPasswordWithTheFixedFields) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    auto sent = h.server().lastRequest("/v2/Login");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(
        sent->form,
        (FakeServer::Fields{
            {"UserID", AppHarness::kTeacherAccount}, {"PWD", AppHarness::kPassword}, {"From", "IOS"}, {"Sign", "1"}}));
}

// "Login" waits 30 seconds, carries tag 102, and goes without a persistent connection: on a connection of
// its own, announced as closing, which no later request takes up.
TEST_F(LoginTest, GoesOnAFreshConnectionThatClosesWithThirtySecondsAndTag102) {
    RequestWatch watch(h.app().context());
    const int kept = watch.probe(h.server());
    // The probe must report a nonzero port for the later checks to mean anything: the login's
    // remotePort must differ from it, and a second probe must report it again.
    ASSERT_NE(kept, 0);
    ASSERT_TRUE(h.loginAs(User::Student));

    const auto started = watch.started("/v2/Login");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].tag, 102);
    EXPECT_EQ(started[0].timeOutSeconds, 30);
    EXPECT_FALSE(started[0].persistent);
    const auto sent = h.server().lastRequest("/v2/Login");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->header("Connection"), "close");
    EXPECT_NE(sent->remotePort, kept);
    EXPECT_EQ(watch.probe(h.server()), kept) << "the kept connection is still the one reused";
}

TEST_F(LoginTest, EmptyFieldsSendNothing) {
    struct Case {
        const char* account;
        const char* password;
    } cases[] = {{"", ""}, {"t1001", ""}, {"", "secret"}};
    // All three cases run on one harness, so a count of zero after each also proves that none of
    // the earlier ones sent anything; no HUD appears either.
    for (const auto& c : cases) {
        ASSERT_TRUE(h.submitLogin(c.account, c.password)) << h.screen().lastError();
        EXPECT_EQ(h.server().requestCount("/v2/Login"), 0u) << c.account << "/" << c.password;
        EXPECT_EQ(h.screen().hudText(), "");
    }
}

TEST_F(LoginTest, StoresTheSessionAndResetsTheSevenDefaults) {
    auto& context = h.app().context();
    auto& settings = context.settings();
    // The user had switched the sound off and had unread messages.
    settings.set("isAutoOpenVoice", "0");
    settings.set("isAutoloadPicture", "1");
    settings.set("newMessageCount", "7");

    ASSERT_TRUE(h.loginAs(User::Teacher));
    const Json reply = AppHarness::teacherReply();
    EXPECT_EQ(settings.string("userID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(settings.string("userType"), "2");
    // userType is 2 for the teacher, against 1 for the student in the outcome rows.
    AppHarness::expectStoredSession(reply);
    EXPECT_EQ(context.credentials().get("passWord"), AppHarness::kPassword);
    EXPECT_EQ(dlyhEvents(), 1);

    auto user = KWUserInfomation::shareInstance();
    EXPECT_EQ(user->_userId(), AppHarness::kTeacherAccount);
    EXPECT_EQ(user->_userType(), "2");
    // The shared user object holds the whole reply, the same value written under UserDic.
    EXPECT_EQ(user->_dic(), reply);

    // Written through, and filling the fields of a login screen made later.
    EXPECT_EQ(Settings(settings.file()).value("UserDic"), reply);
    // A login screen made after the login reads both fields back once view() has loaded it.
    auto next = std::make_shared<KWViewController>();
    next->view();
    EXPECT_EQ(next->accountField()->text(), AppHarness::kTeacherAccount);
    EXPECT_EQ(next->passwordField()->text(), AppHarness::kPassword);
}

// A login whose session cannot be written (the disk is full) is not done: it says the save failed, as other
// failed saves do, and stays on the login screen with nothing of the session on the disk; once there is
// room again, the login goes through.
TEST_F(LoginTest, ASessionThatCannotBeSavedIsSaidAndTheLoginIsNotDone) {
    // The file path is taken before the size limit, so it can be reread from disk afterwards.
    const auto file = h.app().context().settings().file();
    h.answerLogin(AppHarness::teacherReply());
    {
        // A size limit of zero makes every file write fail while this scope lives; leaving the
        // block lifts it before the second login.
        ScopedFileSizeLimit full(0);
        ASSERT_TRUE(h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword)) << h.screen().lastError();
    }
    EXPECT_EQ(h.screen().hudText(), "保存失败");
    EXPECT_FALSE(h.tabBarShows());
    EXPECT_TRUE(h.screen().isShowing("请输入Tesslink账号"));
    // A new Settings over the file reads what is on disk, so an unsaved in-memory value does not
    // count.
    EXPECT_FALSE(Settings(file).has("UserDic"));
    h.screen().advance(1);
    EXPECT_EQ(h.screen().hudText(), "");

    // The same answer goes through once writes succeed, and UserDic then holds the teacher reply.
    ASSERT_TRUE(h.loginAs(User::Teacher));
    EXPECT_EQ(Settings(file).value("UserDic"), AppHarness::teacherReply());
}

TEST_F(LoginTest, ThePasswordIsInNoFileInTheClear) {
    ASSERT_TRUE(h.loginAs(User::Student));
    auto& settings = h.app().context().settings();
    // The settings are flushed first, so a password written only on synchronize would be caught.
    ASSERT_TRUE(settings.synchronize());
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(h.app().home())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.find(AppHarness::kPassword), std::string::npos) << entry.path();
        ++files;
    }
    // At least one file was scanned, so the search cannot pass on an empty home.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(std::filesystem::exists(settings.file()));
}

TEST_F(LoginTest, TheLoginHUDIsTheScreensOwn) {
    // A state of "0" fails, so the HUD stays on the login screen long enough to inspect.
    h.answerLogin(Json{{"state", "0"}});
    ASSERT_TRUE(h.submitLogin("u", "p"));
    auto hud = ProgressHUD::HUDForView(h.loginScreen()->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHUDMode::Text);
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->detailsLabelText(), "登录失败");
    EXPECT_EQ(hud->boxColor(), Color::fromRGB255(73, 138, 44));
    EXPECT_EQ(hud->yOffset(), -170);
    EXPECT_EQ(hud->labelFont().size, 18);
    EXPECT_EQ(hud->animationType(), ProgressHUDAnimation::Fade);
    // It covers the screen until it goes: the button cannot be tapped twice meanwhile.
    EXPECT_FALSE(h.screen().tap("登录"));
    h.screen().advance(1);
    EXPECT_TRUE(h.screen().tap("登录"));
    // Once the HUD has gone a tap starts a new login, showing the loading text.
    EXPECT_EQ(h.screen().hudText(), AppHarness::kLoadingText);
}

// --- the two screen sizes ---

struct ScreenCase {
    const char* name;
    Size pixels;
    const char* nib;
    const char* background;
    // The view's frame y while a field is being edited: 80 points up on the tall screen and 160 on
    // the short one.
    double keyboardShift;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class LoginScreenSizeTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LoginScreenSizeTest, PicturesAndKeyboardShiftFollowTheScreenMode) {
    const ScreenCase& c = GetParam();
    // The pixel size is set between construction and launch, so the login screen is built for it.
    AppHarness h(false);
    DeviceProfile::current().setScreenPixelSize(c.pixels);
    h.launch();
    auto login = h.loginScreen();
    EXPECT_EQ(login->nibName(), c.nib);
    auto pictures = login->view()->descendantsOfType<ImageView>();
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.front()->image()->name(), std::string(c.background) + ".png");
    // The first image view is the background and fills the whole view.
    EXPECT_EQ(pictures.front()->frame(), login->view()->bounds());

    // Editing either field slides the screen up; a touch elsewhere, or the return key, brings it back.
    ASSERT_TRUE(h.screen().tap(login->accountField()));
    EXPECT_EQ(login->view()->frame().y(), c.keyboardShift);
    EXPECT_TRUE(login->accountField()->isFirstResponder());
    ASSERT_TRUE(login->view()->simulateTapAt({10, 10}));
    EXPECT_EQ(login->view()->frame().y(), 0);
    EXPECT_FALSE(login->accountField()->isEditing());

    ASSERT_TRUE(h.screen().tap(login->passwordField()));
    EXPECT_EQ(login->view()->frame().y(), c.keyboardShift);
    ASSERT_TRUE(h.screen().pressReturn());
    EXPECT_EQ(login->view()->frame().y(), 0);
    EXPECT_FALSE(login->passwordField()->isEditing());
}

INSTANTIATE_TEST_SUITE_P(Screens, LoginScreenSizeTest,
                         ::testing::Values(ScreenCase{"Tall", {640, 1136}, "KWViewController_5", "登录背景", -80},
                                           ScreenCase{"Short", {640, 960}, "KWViewController", "登录背景960", -160}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames are fixed points; the fields are told apart by tags 100 and 200, and only the password
// field hides its text.
TEST(LoginScreenLayout, FieldsBoxAndButtonWhereTheDesignPutsThem) {
    AppHarness h;
    auto login = h.loginScreen();
    auto account = login->accountField();
    auto password = login->passwordField();
    EXPECT_EQ(account->frame(), (Rect{87, 240.25, 185, 40}));
    EXPECT_EQ(account->tag(), 100);
    EXPECT_EQ(account->clearButtonMode(), TextFieldViewMode::WhileEditing);
    EXPECT_FALSE(account->isSecureTextEntry());
    EXPECT_EQ(password->frame(), (Rect{87, 300.5, 185, 40}));
    EXPECT_EQ(password->tag(), 200);
    EXPECT_TRUE(password->isSecureTextEntry());
    auto button = h.screen().find("登录");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), (Rect{37.5, 375.75, 245, 45}));
}

} // namespace
