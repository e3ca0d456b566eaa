/*
 * Drives KWRequest, KWNetWorkingTool and the reply readers against a local FakeServer, with the
 * app's configured API bases pointed at it and a user ID stored. Each request is started
 * asynchronously with a TaggedScreen as its delegate. The app's run loop is served until the
 * screen hears back, so every callback lands on the main loop. The tests cover how addresses are
 * built, how a reply's "state" is judged under the two rules, how bad or failed replies reach a
 * screen, and how the block-based POST and GET helpers report success or failure.
 */
#include "services/KWRequest.h"
#include "services/KWFailureTexts.h"
#include "services/KWNetWorkingTool.h"
#include "services/KWSession.h"

#include "platform/core/Config.h"
#include "platform/core/Settings.h"
#include "platform/core/WorkInFlight.h"
#include "tests/support/BadReplies.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A screen that answers its requests by tag, as most screens do.
struct TaggedScreen : platform::FormRequestDelegate {
    // Stays -1 until the matching callback runs; every tag in these tests is non-negative, so -1
    // means the callback never ran.
    int finishedTag = -1;
    int failedTag = -1;
    std::optional<platform::Json> reply;
    std::string error;
    void requestFinished(platform::FormRequest& request) override {
        finishedTag = request.tag();
        // Holds no value when the body does not parse as a JSON object.
        reply = KWRequest::replyObject(request);
    }
    void requestFailed(platform::FormRequest& request) override {
        failedTag = request.tag();
        error = request.error();
    }
    bool done() const { return finishedTag >= 0 || failedTag >= 0; }
};

class KWRequestTest : public ::testing::Test {
protected:
    FakeServer fake;
    TestApp app;
    // Points both API bases at the fake server; "userID" is what KWSession::account() reads back
    // for the UserID field.
    void SetUp() override {
        app.context().config().set("mainApiBase", fake.base() + "/v2/");
        app.context().config().set("uploadApiBase", fake.base() + "/up/v2/");
        app.context().settings().set("userID", "t1001");
    }
    // runUntil serves the main loop until either callback has set a tag, and the expectation fails
    // if neither does.
    std::shared_ptr<TaggedScreen> send(const std::shared_ptr<platform::FormRequest>& request) {
        auto screen = std::make_shared<TaggedScreen>();
        request->setDelegate(screen);
        request->startAsynchronous();
        EXPECT_TRUE(app.runUntil([&] { return screen->done(); }));
        return screen;
    }
};

TEST_F(KWRequestTest, AddressesFollowTheBaseAndKeepTheDoubleSlashForm) {
    EXPECT_EQ(KWRequest::mainApi("Login"), fake.base() + "/v2/Login");
    // mainApiSlashed puts an extra slash between the base and the name, and the server must see
    // that path as it is, not a normalised one.
    EXPECT_EQ(KWRequest::mainApiSlashed("GetSubjects"), fake.base() + "/v2//GetSubjects");
    EXPECT_EQ(KWRequest::uploadApi("SetTaskFileKey"), fake.base() + "/up/v2/SetTaskFileKey");

    fake.on("/v2//GetSubjects", FakeServer::json({{"state", "1"}}));
    auto screen = send(KWRequest::post(KWRequest::mainApiSlashed("GetSubjects"),
                                       {{"UserID", KWSession::account()}, {"Sign", "1"}}, 102));
    // The tag passed to post comes back on the request the delegate is handed.
    ASSERT_EQ(screen->finishedTag, 102);
    auto sent = fake.lastRequest("/v2//GetSubjects");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->form, (FakeServer::Fields{{"UserID", "t1001"}, {"Sign", "1"}}));
}

// Both rules over the wire: where they agree, and where a screen's choice of rule decides.
TEST_F(KWRequestTest, StateRulesAgreeOnTextAndNumberAndPartOnWhatElseReadsAsOne) {
    using Rule = KWRequest::StateRule;
    // AsText accepts only the text "1", the number 1 (also 1.0) and true. AsInteger also accepts
    // anything that reads as the integer 1, so "01", a padded "1", "1abc" and 1.5 pass. Under
    // AsInteger, 0.9 reads as 0 and "11" as 11, so both fail.
    struct Case {
        platform::Json reply;
        bool asInteger;
        bool asText;
    } cases[] = {
        {{{"state", "1"}}, true, true},       {{{"state", 1}}, true, true},
        {{{"state", 1.0}}, true, true},       {{{"state", true}}, true, true},
        {{{"state", "0"}}, false, false},     {{{"state", 2}}, false, false},
        {{{"state", "-1"}}, false, false},    {{{"msg", "x"}}, false, false},
        {{{"state", nullptr}}, false, false}, {{{"state", {{"a", 1}}}}, false, false},
        {{{"state", "01"}}, true, false},     {{{"state", " 1"}}, true, false},
        {{{"state", "1 "}}, true, false},     {{{"state", "1abc"}}, true, false},
        {{{"state", 1.5}}, true, false},      {{{"state", 0.9}}, false, false},
        {{{"state", "11"}}, false, false},
    };
    for (const auto& c : cases) {
        fake.on("/v2/Any", FakeServer::json(c.reply));
        auto screen = send(KWRequest::post(KWRequest::mainApi("Any"), {{"Sign", "1"}}, 7));
        // Every reply here is a JSON object, so replyObject must yield one before either rule is
        // applied.
        ASSERT_TRUE(screen->reply) << c.reply.dump();
        EXPECT_EQ(KWRequest::isSuccess(*screen->reply, Rule::AsInteger), c.asInteger) << c.reply.dump();
        EXPECT_EQ(KWRequest::isSuccess(*screen->reply, Rule::AsText), c.asText) << c.reply.dump();
    }
}

TEST_F(KWRequestTest, ServerErrorPageReachesFinishWithoutAJsonObject) {
    // An HTTP 500 whose body is not JSON still counts as a finished request; requestFailed is not
    // called for it.
    fake.on("/v2/Any", FakeServer::Fault::Http500NotJson);
    auto screen = send(KWRequest::post(KWRequest::mainApi("Any"), {}, 104));
    EXPECT_EQ(screen->finishedTag, 104);
    EXPECT_EQ(screen->failedTag, -1);
    EXPECT_FALSE(screen->reply);
}

TEST_F(KWRequestTest, TimeOutIsSetOnlyWhenAsked) {
    // 10 seconds is the default, and kLoginTimeOut gives 30.
    EXPECT_EQ(KWRequest::post("http://127.0.0.1:1/x", {})->timeOutSeconds(), 10);
    EXPECT_EQ(KWRequest::post("http://127.0.0.1:1/x", {}, 0, KWRequest::kLoginTimeOut)->timeOutSeconds(), 30);
}

TEST_F(KWRequestTest, StrippedReplyParsesTextBrokenOverLinesAndTabs) {
    // The body is JSON broken by CR, LF and tabs, with one tab inside the name value, and it is
    // labelled text/html.
    fake.on("/v2/Login",
            FakeServer::text("{\r\n\t\"state\":\"1\",\n\t\"myinfo\":{\"name\":\"王\t老师\"}\n}", "text/html"));
    auto request = KWRequest::post(KWRequest::mainApi("Login"), {});
    bool done = false;
    std::optional<platform::Json> reply;
    request->onFinished = [&](platform::FormRequest& r) {
        done = true;
        // replyObjectStripped removes those characters before parsing, so the tab inside the name
        // is gone too and it reads "王老师".
        reply = KWRequest::replyObjectStripped(r);
    };
    request->startAsynchronous();
    ASSERT_TRUE(app.runUntil([&] { return done; }));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(KWRequest::isSuccess(*reply, KWRequest::StateRule::AsText));
    EXPECT_EQ(platform::json::text((*reply)["myinfo"], "name"), "王老师");
}

// Every bad reply ends in the failure path: a transport failure, or a finished request that carries no
// successful JSON object.
class KWRequestBadReplyTest : public KWRequestTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(KWRequestBadReplyTest, EndsInTheFailurePath) {
    installBadReply(fake, "/v2/Any", GetParam());
    // The corpus's own time-out is passed in place of the 10-second default.
    auto screen = send(KWRequest::post(KWRequest::mainApi("Any"), {{"Sign", "1"}}, 5, kBadReplyTimeOutSeconds));
    // A transport failure reaches requestFailed with a non-empty error.
    if (GetParam().kind == BadReply::Kind::Transport) {
        EXPECT_EQ(screen->failedTag, 5);
        EXPECT_FALSE(screen->error.empty());
    } else if (GetParam().kind == BadReply::Kind::BadObject) {
        // An object of the wrong shape: what a screen reads of it comes out empty, never a throw.
        EXPECT_EQ(screen->finishedTag, 5);
        ASSERT_TRUE(screen->reply);
        EXPECT_TRUE(platform::json::array(*screen->reply, "list").empty());
        EXPECT_EQ(platform::json::intValue(*screen->reply, "info"), 0);
    } else {
        // Every other bad reply finishes with no JSON object to read.
        EXPECT_EQ(screen->finishedTag, 5);
        EXPECT_FALSE(screen->reply);
    }
}

// Makes one test per entry of the bad-reply corpus, each named by badReplyName.
INSTANTIATE_TEST_SUITE_P(Corpus, KWRequestBadReplyTest, ::testing::ValuesIn(badReplies()), badReplyName);

class KWNetWorkingToolTest : public KWRequestTest {};

TEST_F(KWNetWorkingToolTest, PostSendsTheFieldsAndAcceptsJsonLabelledHtml) {
    // A JSON body labelled text/html is still read as JSON.
    fake.on("/v2/GetQuans", FakeServer::text(R"({"state":1,"list":[]})", "text/html"));
    std::optional<platform::Json> got;
    // The values of the JSON object are sent as form fields, and the number 0 goes as the text
    // "0".
    KWNetWorkingTool::POST(
        KWRequest::mainApi("GetQuans"), platform::Json{{"UserID", "t1001"}, {"Time", 0}, {"Sign", "1"}},
        [&](const platform::Json& reply) { got = reply; }, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->is_object());
    auto sent = fake.lastRequest("/v2/GetQuans");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("Time"), "0");
    EXPECT_EQ(sent->field("UserID"), "t1001");
}

TEST_F(KWNetWorkingToolTest, GetWithoutSuccessBlockCompletesQuietly) {
    fake.on("/v2/Update", FakeServer::json({{"state", "1"}}));
    // Null success and failure blocks are allowed, and GET puts the fields into the query string.
    KWNetWorkingTool::GET(KWRequest::mainApi("Update"), {{"Device", "2"}}, nullptr, nullptr);
    ASSERT_TRUE(fake.waitForRequests(1));
    EXPECT_EQ(fake.lastRequest("/v2/Update")->queryValue("Device"), "2");
    // The reply comes back to nobody: served until it has.
    EXPECT_TRUE(app.runUntil([&] { return platform::WorkInFlight::of(app.context())->count() == 0; }));
}

// A 500 status, a text/plain label or a body that is not JSON each call the failure block with a
// message and never call the success block.
TEST_F(KWNetWorkingToolTest, ErrorStatusAndForeignTypesFail) {
    struct Case {
        FakeServer::Reply reply;
    } cases[] = {
        {FakeServer::json({{"state", "1"}}, 500)},
        {FakeServer::text(R"({"state":"1"})", "text/plain")},
        {FakeServer::fault(FakeServer::Fault::NotJson)},
    };
    for (const auto& c : cases) {
        fake.on("/v2/X", c.reply);
        bool succeeded = false;
        std::optional<std::string> error;
        KWNetWorkingTool::POST(
            KWRequest::mainApi("X"), platform::Json::object(), [&](const platform::Json&) { succeeded = true; },
            [&](const std::string& e) { error = e; });
        // Waits for either block; runUntil returns false if neither is ever called.
        ASSERT_TRUE(app.runUntil([&] { return succeeded || error.has_value(); }));
        EXPECT_FALSE(succeeded);
        EXPECT_FALSE(error->empty());
    }
}

} // namespace
