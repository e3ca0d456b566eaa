/*
 * Checks KWSession's log-out and class rules against the fixture's settings store. storeTeacher
 * saves an account, a password and the login reply kReply before each log-out. logOut must drop
 * only the stored "UserDic" reply, write that change through to the settings file, and then tell
 * the app shell if one was launched. hasClass decides from the reply's "myinfo" alone.
 */
#include "services/KWSession.h"
#include "services/KWSessionShell.h"

#include "platform/core/CredentialStore.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "tests/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::Json;
using platform::Settings;

// A login reply with a teacher's details and one class; the log-out test expects its "myinfo" and
// user type, kept by storeSession, to survive.
const Json kReply = {{"state", "1"},
                     {"myinfo", {{"name", "王老师"}, {"gradeclass", "2014001"}, {"signup", "0"}, {"usertype", "2"}}},
                     {"myclass", Json::array({{{"grade", "2014"}, {"classid", "1"}, {"name", "一年级1班"}}})}};

// An app shell that notes what the stored session looked like when log-out reached it.
struct RecordingShell : platform::ApplicationDelegate, KWSessionShell {
    int logOuts = 0;
    std::optional<bool> userDicWhenTold;
    void didLogOut() override {
        ++logOuts;
        // Reads the settings while didLogOut runs, which shows the order: the reply is forgotten
        // before the shell is told.
        userDicWhenTold = platform::Context::current().settings().has("UserDic");
    }
};

class KWSessionTest : public ServicesFixture {
protected:
    void storeTeacher() {
        // storeAccount must report success; the account and password are read back through
        // KWSession after log-out.
        ASSERT_TRUE(KWSession::storeAccount("t1001", "pw-1"));
        KWSession::storeSession(kReply);
    }
    Settings& settings() { return context().settings(); }
};

TEST_F(KWSessionTest, LogOutForgetsOnlyTheLoginReplyThenTellsTheShell) {
    auto shell = std::make_shared<RecordingShell>();
    ASSERT_TRUE(platform::Application::shared().launch(shell));
    storeTeacher();
    // An unrelated setting that log-out must leave alone.
    settings().set("isAutoOpenVoice", "0");

    KWSession::logOut();

    EXPECT_EQ(shell->logOuts, 1);
    // The shell shows the login screen of a session that is already forgotten.
    EXPECT_EQ(shell->userDicWhenTold, false);
    EXPECT_FALSE(settings().has("UserDic"));
    // Written through: a restart does not bring it back.
    EXPECT_FALSE(Settings(settings().file()).has("UserDic"));
    // Everything else stays: the account and password fill the login screen again.
    EXPECT_EQ(KWSession::account(), "t1001");
    EXPECT_EQ(KWSession::password(), "pw-1");
    EXPECT_EQ(settings().string("userType"), "2");
    EXPECT_EQ(settings().value("myinfo"), kReply["myinfo"]);
    EXPECT_EQ(settings().string("isAutoOpenVoice"), "0");
}

// With no shell launched, logOut still removes the reply and keeps the account.
TEST_F(KWSessionTest, LogOutWithoutAShellStillForgetsTheLoginReply) {
    storeTeacher();
    KWSession::logOut();
    EXPECT_FALSE(settings().has("UserDic"));
    EXPECT_EQ(KWSession::account(), "t1001");
}

TEST_F(KWSessionTest, ALoginReplyHasAClassOnlyWithClassCodes) {
    // A class needs "myinfo" to be a dictionary with a non-empty "gradeclass". An empty or missing
    // code, a missing "myinfo" or a "myinfo" that is text all give false.
    const struct {
        const char* name;
        Json reply;
        bool hasClass;
    } cases[] = {
        {"codes", kReply, true},
        {"empty", {{"myinfo", {{"gradeclass", ""}}}}, false},
        {"missing", {{"myinfo", {{"name", "x"}}}}, false},
        {"no myinfo", {{"state", "1"}}, false},
        {"myinfo not a dictionary", {{"myinfo", "2014001"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWSession::hasClass(c.reply), c.hasClass) << c.name;
}

} // namespace
