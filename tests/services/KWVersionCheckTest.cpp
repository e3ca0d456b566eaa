/*
 * Tests how KWVersionCheck turns a server reply into a Decision (an action plus a url), which
 * addresses it lets reach the system, and how a full check talks to the Update endpoint. The reply
 * and address tests are tables of cases. Each case name is streamed into its expectations so a
 * failing row names itself. The fixture points the app's config at a fake server before each
 * check. Its run helper pumps the app until either the decision callback or the error callback
 * fires.
 */
#include "services/KWVersionCheck.h"

#include "platform/core/Config.h"
#include "platform/ui/Application.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Action = KWVersionCheck::Action;
using platform::Json;

// A forced update outranks an optional upgrade and takes guideurl, not upgradeurl. State and force
// count whether they are the string "1" or the number 1. Example: "refused check" says force "1"
// but has state "0", so it yields None with an empty url. The same result comes from a missing
// state, a missing or non-object updetail, or a reply that is not an object.
TEST(KWVersionCheckReply, ForcedUpdateWinsAndOnlyASuccessfulCheckCounts) {
    struct Case {
        const char* name;
        Json reply;
        Action action;
        const char* url;
    } cases[] = {
        {"force",
         {{"state", "1"}, {"updetail", {{"force", "1"}, {"guideurl", "http://g/"}}}},
         Action::ForceUpdate,
         "http://g/"},
        {"state as a number",
         {{"state", 1}, {"updetail", {{"force", "1"}, {"guideurl", "http://g/"}}}},
         Action::ForceUpdate,
         "http://g/"},
        {"force and upgrade",
         {{"state", "1"},
          {"updetail", {{"force", "1"}, {"upgrade", "1"}, {"guideurl", "http://g/"}, {"upgradeurl", "http://u/"}}}},
         Action::ForceUpdate,
         "http://g/"},
        {"upgrade",
         {{"state", "1"}, {"updetail", {{"force", "0"}, {"upgrade", "1"}, {"upgradeurl", "http://u/"}}}},
         Action::Upgrade,
         "http://u/"},
        {"force as a number",
         {{"state", "1"}, {"updetail", {{"force", 1}, {"guideurl", "http://g/"}}}},
         Action::ForceUpdate,
         "http://g/"},
        {"nothing newer", {{"state", "1"}, {"updetail", {{"force", "0"}, {"upgrade", "0"}}}}, Action::None, ""},
        {"no updetail", {{"state", "1"}}, Action::None, ""},
        {"updetail not an object", {{"state", "1"}, {"updetail", "force"}}, Action::None, ""},
        {"refused check",
         {{"state", "0"}, {"updetail", {{"force", "1"}, {"guideurl", "http://g/"}}}},
         Action::None,
         ""},
        {"no state", {{"updetail", {{"upgrade", "1"}, {"upgradeurl", "http://u/"}}}}, Action::None, ""},
        {"not an object", Json::array({1, 2}), Action::None, ""},
    };
    for (const auto& c : cases) {
        const auto decision = KWVersionCheck::readReply(c.reply);
        EXPECT_EQ(decision.action, c.action) << c.name;
        EXPECT_EQ(decision.url, c.url) << c.name;
    }
}

// This reader checks upgrade before force. An upgrade of "0" or the number 0 gives UpToDate even
// when force is "1". Only a non-"0" upgrade lets force choose between Upgrade and ForceUpdate. A
// refused check or a non-object reply still gives None.
TEST(KWVersionCheckReply, TheAboutPageAsksUpgradeFirstThenForce) {
    struct Case {
        const char* name;
        Json reply;
        Action action;
        const char* url;
    } cases[] = {
        {"nothing newer whatever force says",
         {{"state", "1"}, {"updetail", {{"force", "1"}, {"upgrade", "0"}, {"guideurl", "http://g/"}}}},
         Action::UpToDate,
         ""},
        {"optional",
         {{"state", 1}, {"updetail", {{"force", "0"}, {"upgrade", "1"}, {"upgradeurl", "http://u/"}}}},
         Action::Upgrade,
         "http://u/"},
        {"forced",
         {{"state", "1"},
          {"updetail", {{"force", "1"}, {"upgrade", "1"}, {"guideurl", "http://g/"}, {"upgradeurl", "http://u/"}}}},
         Action::ForceUpdate,
         "http://g/"},
        // Neither says "0": the forced update, as the page has always read it.
        {"no updetail", {{"state", "1"}}, Action::ForceUpdate, ""},
        {"upgrade as the number 0", {{"state", "1"}, {"updetail", {{"upgrade", 0}}}}, Action::UpToDate, ""},
        {"refused check", {{"state", "0"}, {"updetail", {{"upgrade", "0"}}}}, Action::None, ""},
        {"not an object", Json::array({1}), Action::None, ""},
    };
    for (const auto& c : cases) {
        const auto decision = KWVersionCheck::readAboutReply(c.reply);
        EXPECT_EQ(decision.action, c.action) << c.name;
        EXPECT_EQ(decision.url, c.url) << c.name;
    }
}

// Only http and https pass, with the scheme matched regardless of case. A host must follow the
// "//". Other schemes, an empty string, a missing host, a missing colon, leading whitespace, an
// embedded space and a trailing newline are all rejected.
TEST(KWVersionCheckAddress, OnlyWebAddressesLeaveTheApp) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"http://127.0.0.1/app", true},
        {"https://example.org/guide?x=1", true},
        {"HTTPS://Example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"itms-services://?action=download-manifest", false},
        {"tel:10086", false},
        {"ftp://example.org/app", false},
        {"", false},
        {"http://", false},
        {"http:///path", false},
        {"http//example.org", false},
        {" http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
        {"httpx://example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWVersionCheck::isWebAddress(c.url), c.web) << c.url;
}

// TestApp records addresses instead of opening them. This shows that the rejected addresses return
// false and are not handed to the system.
TEST(KWVersionCheckAddress, OpenAddressHandsOnlyWebAddressesToTheSystem) {
    TestApp app;
    EXPECT_FALSE(KWVersionCheck::openAddress("javascript:alert(1)"));
    EXPECT_FALSE(KWVersionCheck::openAddress(""));
    EXPECT_TRUE(KWVersionCheck::openAddress("https://example.org/app"));
    EXPECT_EQ(platform::Application::shared().openedURLs(), std::vector<std::string>{"https://example.org/app"});
}

class KWVersionCheckTest : public ::testing::Test {
protected:
    FakeServer fake;
    TestApp app;
    void SetUp() override {
        // The trailing "/v2/" makes the check's request land on "/v2/Update", the path the tests
        // register and read back.
        app.context().config().set("mainApiBase", fake.base() + "/v2/");
        app.context().config().set("bundleVersion", "6.0");
        app.context().config().set("bundleIdentifier", "com.harborquill.app");
    }

    struct Outcome {
        std::optional<KWVersionCheck::Decision> decision;
        std::optional<std::string> error;
    };
    // The callbacks capture the local outcome by reference, so the check must finish inside
    // runUntil. If neither callback fires, EXPECT_TRUE records a failure, and the partial outcome
    // is still returned for the caller's assertions.
    Outcome run() {
        Outcome outcome;
        KWVersionCheck::check([&](const KWVersionCheck::Decision& d) { outcome.decision = d; },
                              [&](const std::string& e) { outcome.error = e; });
        EXPECT_TRUE(app.runUntil([&] { return outcome.decision || outcome.error; }));
        return outcome;
    }
};

TEST_F(KWVersionCheckTest, PostsTheThreeFieldsAndReadsTheDecision) {
    fake.on("/v2/Update",
            FakeServer::json({{"state", "1"}, {"updetail", {{"upgrade", "1"}, {"upgradeurl", "http://u/new"}}}}));
    const auto outcome = run();
    ASSERT_TRUE(outcome.decision);
    EXPECT_EQ(outcome.decision->action, Action::Upgrade);
    EXPECT_EQ(outcome.decision->url, "http://u/new");

    const auto sent = fake.lastRequest("/v2/Update");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    // Ver and AppID come from the bundleVersion and bundleIdentifier set in SetUp. Device is fixed
    // at "2".
    EXPECT_EQ(sent->form, (FakeServer::Fields{{"Device", "2"}, {"Ver", "6.0"}, {"AppID", "com.harborquill.app"}}));
    // The check only reads: opening is the caller's choice.
    EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
}

// Each fault replaces the route's reply and starts a fresh check. Every one must reach the error
// callback and never produce a decision.
TEST_F(KWVersionCheckTest, UnreadableRepliesAndTransportFailuresFail) {
    for (auto fault :
         {FakeServer::Fault::Http500NotJson, FakeServer::Fault::NotJson, FakeServer::Fault::DropConnection}) {
        fake.on("/v2/Update", fault);
        const auto outcome = run();
        EXPECT_FALSE(outcome.decision);
        EXPECT_TRUE(outcome.error);
    }
}

} // namespace
