#include "app/KWAppDelegate.h"
#include "services/KWNotificationNames.h"
#include "tests/support/AppHarness.h"
#include "tests/support/RequestWatch.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using platform::Json;

constexpr const char* kSignUp = "/v2/SignUp";

// The daily sign-in through the application delegate, as the screens that offer it reach it.
class AppSignUpTest : public ::testing::Test {
protected:
    AppHarness h;
    int announced = 0;
    platform::Subscription subscription;

    void SetUp() override {
        ASSERT_TRUE(h.loginAs(AppHarness::User::Teacher));
        subscription = h.app().context().notifications().observe(
            KWSignChangeNotification, [this](const platform::Notification&) { ++announced; });
    }
    platform::Settings& settings() { return h.app().context().settings(); }
    std::string signupOf(const Json& myinfo) { return platform::json::text(myinfo, "signup"); }
    // "SignUp" answers with these replies in turn (the last one from then on).
    void answerInTurn(std::vector<FakeServer::Reply> replies) {
        auto served = std::make_shared<std::atomic<std::size_t>>(0);
        h.server().on(kSignUp, [replies = std::move(replies), served](const FakeServer::Request&) {
            return replies[std::min(served->fetch_add(1), replies.size() - 1)];
        });
    }
};

TEST_F(AppSignUpTest, SignInMarksTheStoredMyinfoAndTellsTheScreens) {
    h.server().on(kSignUp, FakeServer::json({{"state", "1"}}));
    h.delegate()->signup();
    ASSERT_TRUE(h.app().runUntil([&] { return announced > 0; }));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(signupOf(settings().value("myinfo")), "1");
    EXPECT_EQ(signupOf(settings().value("UserDic")["myinfo"]), "0");
    EXPECT_EQ(h.screen().hudText(), "");

    const auto sent = h.server().lastRequest(kSignUp);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->body, "");
    EXPECT_EQ(sent->query,
              (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount}, {"UserType", "2"}, {"Sign", "1"}}));

    // A later login takes the server's word for the day again, in both places.
    h.logOut();
    ASSERT_TRUE(h.loginAs(AppHarness::User::Teacher));
    EXPECT_EQ(signupOf(settings().value("myinfo")), "0");
    EXPECT_EQ(signupOf(settings().value("UserDic")["myinfo"]), "0");
}

// "SignUp" goes without a persistent connection, with the default 10 seconds.
TEST_F(AppSignUpTest, GoesOnAFreshConnectionThatCloses) {
    h.server().on(kSignUp, FakeServer::json({{"state", "1"}}));
    RequestWatch watch(h.app().context());
    const int kept = watch.probe(h.server());
    ASSERT_NE(kept, 0);
    h.delegate()->signup();
    ASSERT_TRUE(h.app().runUntil([&] { return announced > 0; }));

    const auto started = watch.started(kSignUp);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].timeOutSeconds, 10);
    EXPECT_FALSE(started[0].persistent);
    const auto sent = h.server().lastRequest(kSignUp);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->header("Connection"), "close");
    EXPECT_NE(sent->remotePort, kept);
    EXPECT_EQ(watch.probe(h.server()), kept);
}

TEST_F(AppSignUpTest, OnlyASecondSignInTheSameDayIsShownAndNothingElseIs) {
    // Answered in turn; each sign-in starts once the previous one has reached the server.
    answerInTurn({FakeServer::json({{"state", "0"}}), FakeServer::fault(FakeServer::Fault::Http500NotJson),
                  FakeServer::fault(FakeServer::Fault::DropConnection), FakeServer::json({{"msg", "x"}}),
                  FakeServer::json({{"state", -1}})});
    for (std::size_t i = 0; i < 5; ++i) {
        h.delegate()->signup();
        ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kSignUp) == i + 1; }));
    }
    ASSERT_TRUE(h.app().runUntil([&] { return !h.screen().hudText().empty(); }));
    EXPECT_EQ(h.screen().hudText(), "今日已签到");
    EXPECT_EQ(h.screen().hudIcon(), "error.png");
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(signupOf(settings().value("myinfo")), "0");
    h.screen().advance(0.7);
    EXPECT_EQ(h.screen().hudText(), "");
}

TEST_F(AppSignUpTest, TheAccountTravelsEncodedValueByValue) {
    settings().set("userID", "t1001&UserType=1&Sign=0 #");
    h.server().on(kSignUp, FakeServer::json({{"state", "1"}}));
    h.delegate()->signup();
    ASSERT_TRUE(h.app().runUntil([&] { return announced > 0; }));
    const auto sent = h.server().lastRequest(kSignUp);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->query,
              (FakeServer::Fields{{"UserID", "t1001&UserType=1&Sign=0 #"}, {"UserType", "2"}, {"Sign", "1"}}));
}

} // namespace
