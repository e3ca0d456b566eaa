// The teacher's "more" tab: the profile row with the daily sign-in, and the menu rows that open their screens
// by class name.
#include "me/KWMyViewController.h"
#include "me/KWProfileTableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/me/MoreTabFixture.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using User = AppHarness::User;

// Path of the sign-in request; the handlers and request counts below are keyed on it.
constexpr const char* kSignUp = "/v2/SignUp";

// Tab 3 is the teacher's "more" screen; the helpers look it up anew on each call.
class TeacherMoreTab : public MoreTabFixture {
protected:
    std::shared_ptr<KWMyViewController> tab() const {
        return std::dynamic_pointer_cast<KWMyViewController>(AppHarness::tabRoot(3));
    }
    std::shared_ptr<platform::Button> signButton() const {
        auto cell = tab()->profileCell();
        // Gives null while the profile cell is not built, so callers ASSERT before they tap.
        return cell ? cell->signButton() : nullptr;
    }
};

// Each menu title is paired with the class name expected to be pushed; both menu tests use this
// one table.
const std::vector<MoreTabFixture::MenuRow> kTeacherRows = {
    {"手机资源", "KWMobilePhoneResourceViewController"},
    {"我发布的班级通知", "myNotificationView"},
    {"我发布的个人通知", "sendMessageView"},
    {"设置", "settingViewController"},
    {"主授科目和班级", "KWCourseClassViewController"},
    {"关于Pomavi", "KWAboutViewController"},
};

TEST_F(TeacherMoreTab, EachMenuRowPushesItsScreenWithTheTabBarHidden) {
    standInForRows(kTeacherRows);
    ASSERT_TRUE(openMoreTab(User::Teacher));
    EXPECT_EQ(tab()->title(), "更多");
    expectEachRowOpensItsScreen(kTeacherRows);
}

TEST_F(TeacherMoreTab, SpacersAndTheProfileRowOpenNothing) {
    standInForRows(kTeacherRows);
    ASSERT_TRUE(openMoreTab(User::Teacher));
    auto table = tab()->tableList();
    // Row 1 of section 0 is the profile row; rows 0, 4 and 6 of section 1 are spacers. None of
    // them may push a screen.
    for (const platform::IndexPath path :
         {platform::IndexPath{0, 0}, platform::IndexPath{0, 1}, platform::IndexPath{1, 0}, platform::IndexPath{1, 4},
          platform::IndexPath{1, 6}}) {
        SCOPED_TRACE(path.row);
        scrollAndTapRow(*table, path);
        h.screen().runUntilIdle();
    }
    EXPECT_TRUE(opened.empty());
    // The "more" screen is still on top, so nothing was pushed.
    EXPECT_EQ(topOfMoreTab(), tab());
    // Spacers are 20 high, menu rows 44, the profile row 80.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 4}).height(), 20);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 5}).height(), 44);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 80);
}

TEST_F(TeacherMoreTab, TheProfileRowShowsTheStoredNameAndThePlaceholderWithoutAPhoto) {
    Json reply = AppHarness::teacherReply();
    // With an empty "head" in the login reply there is no photo, so the cell falls back to the
    // placeholder image.
    reply["myinfo"]["head"] = "";
    h.answerLogin(reply);
    ASSERT_TRUE(h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword) && h.settle());
    ASSERT_TRUE(h.screen().tapTab(3));
    h.screen().runUntilIdle();
    ASSERT_TRUE(h.screen().isShowing("王老师"));
    auto cell = tab()->profileCell();
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->photoImage()->image());
    EXPECT_EQ(cell->photoImage()->image()->name(), KWMoreTabViewController::kPhotoPlaceholder);
    EXPECT_FALSE(signButton()->isSelected());
    EXPECT_EQ(signButton()->frame().x(), 230);
}

// The sign-in is the app's one sign-in request; only the server's "1" selects the button, at once.
TEST_F(TeacherMoreTab, SignInSelectsTheButtonOnlyWhenTheServerSaysSo) {
    struct Case {
        Json reply;
        bool selected;
        const char* hud;
    };
    // "0" leaves the button off with no HUD, "-1" leaves it off and shows "今日已签到", and only "1"
    // selects it.
    const Case cases[] = {
        {{{"state", "0"}}, false, ""},
        {{{"state", "-1"}}, false, "今日已签到"},
        {{{"state", "1"}}, true, ""},
    };
    ASSERT_TRUE(openMoreTab(User::Teacher));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        h.server().on(kSignUp, FakeServer::json(c.reply));
        const auto before = h.server().requestCount(kSignUp);
        ASSERT_TRUE(signButton());
        // Each case taps the same button; its state is checked right after that case's reply.
        ASSERT_TRUE(h.screen().tap(signButton())) << h.screen().lastError();
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.server().requestCount(kSignUp), before + 1);
        EXPECT_EQ(signButton()->isSelected(), c.selected);
        EXPECT_EQ(h.screen().hudText(), c.hud);
        // Three seconds lets the HUD of the "-1" case go before the next case checks the HUD text.
        h.screen().advance(3);
    }
    auto sent = h.server().lastRequest(kSignUp);
    ASSERT_TRUE(sent);
    // UserID and UserType go in the query, not the form; "2" is sent for the teacher.
    EXPECT_EQ(sent->queryValue("UserID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(sent->queryValue("UserType"), "2");
}

TEST_F(TeacherMoreTab, AFailedSignInChangesNothing) {
    h.server().on(kSignUp, FakeServer::fault(FakeServer::Fault::DropConnection));
    ASSERT_TRUE(openMoreTab(User::Teacher));
    ASSERT_TRUE(h.screen().tap(signButton()));
    ASSERT_TRUE(h.settle());
    EXPECT_FALSE(signButton()->isSelected());
    // After the dropped connection the stored "signup" in "myinfo" is still "0".
    EXPECT_EQ(platform::json::text(settings().value("myinfo"), "signup"), "0");
}

} // namespace
