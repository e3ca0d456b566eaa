/*
 * Tests KWSignUp, the sign-in request, against a FakeServer. The fixture stores the user ID, the
 * user type, "myinfo" and the login reply "UserDic", and counts each KWSignChangeNotification.
 * Only a "state" of 1 changes anything: the stored "myinfo" gets "signup" set to "1", the change
 * is written through, and it is announced once. The copy of "myinfo" inside "UserDic" stays as it
 * was.
 */
#include "services/KWSignUp.h"

#include "services/KWNotificationNames.h"

#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::Json;
using Result = KWSignUp::Result;

const Json kMyInfo = {{"name", "王老师"}, {"signup", "0"}, {"usertype", "2"}};

class KWSignUpTest : public ::testing::Test {
protected:
    FakeServer fake;
    TestApp app;
    int announced = 0;
    // Kept as a member so the observation lasts as long as the fixture.
    platform::Subscription subscription;

    void SetUp() override {
        app.context().config().set("mainApiBase", fake.base() + "/v2/");
        auto& settings = app.context().settings();
        settings.set("userID", "t1001");
        settings.set("userType", "2");
        settings.set("myinfo", kMyInfo);
        settings.set("UserDic", Json{{"state", "1"}, {"myinfo", kMyInfo}});
        subscription = app.context().notifications().observe(KWSignChangeNotification,
                                                             [this](const platform::Notification&) { ++announced; });
    }

    // Waits on the main loop for the result callback. If none comes, the expectation fails and
    // NotSignedIn is returned so the caller's checks still run.
    Result signup() {
        std::optional<Result> result;
        KWSignUp::signup([&](Result r) { result = r; });
        EXPECT_TRUE(app.runUntil([&] { return result.has_value(); }));
        return result.value_or(Result::NotSignedIn);
    }
    Json stored(const char* key) { return app.context().settings().value(key); }
};

TEST_F(KWSignUpTest, SignedInSetsOnlyTheStoredMyinfoAndAnnouncesIt) {
    fake.on("/v2/SignUp", FakeServer::json({{"state", "1"}}));
    EXPECT_EQ(signup(), Result::SignedIn);

    const auto sent = fake.lastRequest("/v2/SignUp");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->body, "");
    // All three values go in the query string, with Sign fixed at 1, and the body stays empty.
    EXPECT_EQ(sent->query, (FakeServer::Fields{{"UserID", "t1001"}, {"UserType", "2"}, {"Sign", "1"}}));

    EXPECT_EQ(announced, 1);
    auto expected = kMyInfo;
    expected["signup"] = "1";
    EXPECT_EQ(stored("myinfo"), expected);
    // UserDic keeps the "signup" of "0" it was stored with.
    EXPECT_EQ(stored("UserDic")["myinfo"], kMyInfo);
    // Written through at once: a fresh read of the file sees it.
    platform::Settings reread(app.context().settings().file());
    EXPECT_EQ(reread.value("myinfo")["signup"], "1");
}

TEST_F(KWSignUpTest, OtherAnswersChangeNothing) {
    // "-1", as text or as a number, means already signed in. A refusal, a missing state, a body
    // that is not JSON, a server error and a dropped connection all come back as NotSignedIn, with
    // no announcement and no change to "myinfo".
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        Result result;
    } cases[] = {
        {"already today", FakeServer::json({{"state", "-1"}}), Result::AlreadySignedIn},
        {"already, as a number", FakeServer::json({{"state", -1}}), Result::AlreadySignedIn},
        {"refused", FakeServer::json({{"state", "0"}}), Result::NotSignedIn},
        {"no state", FakeServer::json({{"msg", "x"}}), Result::NotSignedIn},
        {"not JSON", FakeServer::fault(FakeServer::Fault::NotJson), Result::NotSignedIn},
        {"server error", FakeServer::fault(FakeServer::Fault::Http500NotJson), Result::NotSignedIn},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection), Result::NotSignedIn},
    };
    for (const auto& c : cases) {
        fake.on("/v2/SignUp", c.reply);
        EXPECT_EQ(signup(), c.result) << c.name;
        EXPECT_EQ(announced, 0) << c.name;
        EXPECT_EQ(stored("myinfo"), kMyInfo) << c.name;
    }
}

TEST_F(KWSignUpTest, EachValueIsEncodedOnItsOwn) {
    // The values carry &, =, space, # and ?, each of which would split or end the query if the
    // values were not encoded one by one.
    app.context().settings().set("userID", "a&UserType=1 #?");
    app.context().settings().set("userType", "2&Sign=0");
    EXPECT_EQ(KWSignUp::address(),
              fake.base() + "/v2/SignUp?UserID=a%26UserType%3D1%20%23%3F&UserType=2%26Sign%3D0&Sign=1");

    fake.on("/v2/SignUp", FakeServer::json({{"state", "1"}}));
    signup();
    const auto sent = fake.lastRequest("/v2/SignUp");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->query,
              (FakeServer::Fields{{"UserID", "a&UserType=1 #?"}, {"UserType", "2&Sign=0"}, {"Sign", "1"}}));
}

TEST_F(KWSignUpTest, MyinfoThatIsNotADictionaryIsReplaced) {
    // A "myinfo" that is text cannot take a "signup" key, so sign-in replaces it with a dictionary
    // holding only that key.
    app.context().settings().set("myinfo", "not a dictionary");
    fake.on("/v2/SignUp", FakeServer::json({{"state", "1"}}));
    EXPECT_EQ(signup(), Result::SignedIn);
    EXPECT_EQ(stored("myinfo"), (Json{{"signup", "1"}}));
}

} // namespace
