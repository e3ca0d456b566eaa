/*
 * Checks JsonClient's get and post against the fake server. The fixture's handlers write into an
 * Outcome by reference, and the helpers run the app's main loop until a handler has reported. A
 * parameterized suite sets out which statuses, content types and bodies reach the success handler
 * and which reach the failure handler. Further tests check the form or query that was sent, the
 * release of the reply text, transport errors, absent handlers and the timeout.
 */
#include "platform/http/JsonClient.h"

#include "platform/core/RunLoop.h"
#include "tests/platform/http/HttpFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// What a JsonClient call reported.
struct Outcome {
    std::optional<Json> reply;
    std::optional<std::string> error;
    // Either handler sets this when it runs off the main thread; the |= keeps it set once any call
    // has done so.
    bool offMainThread = false;
    bool done() const { return reply || error; }
};

class JsonClientTest : public HttpFixture {
protected:
    // The handler holds `out` by reference, so the Outcome must outlive the request; each caller
    // waits on runUntil in the same scope.
    JsonClient::Success success(Outcome& out) {
        return [this, &out](const Json& reply) {
            out.offMainThread |= !app.runLoop().isMainThread();
            out.reply = reply;
        };
    }
    JsonClient::Failure failure(Outcome& out) {
        return [this, &out](const std::string& error) {
            out.offMainThread |= !app.runLoop().isMainThread();
            out.error = error;
        };
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in void functions.
    // After a timeout the Outcome comes back with done() false, and the caller's own checks then
    // fail.
    Outcome post(const std::string& path, const JsonClient::Fields& fields = {}) {
        Outcome out;
        JsonClient::post(url(path), fields, success(out), failure(out));
        EXPECT_TRUE(app.runUntil([&] { return out.done(); }));
        return out;
    }
};

struct ReplyCase {
    std::string name;
    FakeServer::Reply reply;
    std::optional<Json> expected; // nullopt: a failure
    // A substring the failure message must contain; it is only checked when `expected` is nullopt.
    std::string errorHas;
};

// Names the case in test listings (otherwise printed as raw bytes).
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonClientReplyTest : public JsonClientTest, public ::testing::WithParamInterface<ReplyCase> {};

// Every case also requires the handler to have run on the main thread.
TEST_P(JsonClientReplyTest, SucceedsOnlyFor2xxJsonTypesThatParse) {
    const ReplyCase& c = GetParam();
    fake.on("/v2/Version", c.reply);
    const Outcome out = post("/v2/Version");
    EXPECT_FALSE(out.offMainThread);
    if (c.expected) {
        ASSERT_TRUE(out.reply) << out.error.value_or("");
        EXPECT_EQ(*out.reply, *c.expected);
        EXPECT_FALSE(out.error);
    } else {
        ASSERT_TRUE(out.error);
        EXPECT_FALSE(out.reply);
        EXPECT_THAT(*out.error, HasSubstr(c.errorHas));
    }
}

// Default status is 200, so only the Created, 404, 500 and 304 cases pass one.
FakeServer::Reply typed(std::string body, std::string type, int status = 200) {
    return FakeServer::text(std::move(body), std::move(type), status);
}

// The generator names each test after ReplyCase::name, so names must be unique and made only of
// letters, digits or underscores. The cases show that the media-type match ignores case and
// parameters, and that a non-2xx status fails even with a JSON body. In NulAfterAnObject the
// length 15 keeps the NUL: the object is 13 characters, plus the NUL and '{'. CutShort's body is
// 30 characters, so the parse error falls at column 30, its end.
INSTANTIATE_TEST_SUITE_P(
    Replies, JsonClientReplyTest,
    ::testing::Values(
        ReplyCase{"HtmlLabelledObject", typed(R"({"state":1,"name":"张"})", "text/html"),
                  Json({{"state", 1}, {"name", "张"}}), ""},
        ReplyCase{"JsonWithCharset", typed(R"({"state":"1"})", "Application/JSON; charset=utf-8"),
                  Json({{"state", "1"}}), ""},
        ReplyCase{"TextJson", typed("[]", "text/json"), Json::array(), ""},
        ReplyCase{"TextJavascript", typed(R"({"a":null})", "text/javascript"), Json({{"a", nullptr}}), ""},
        ReplyCase{"ArrayReply", typed(R"([{"id":1},{"id":2}])", "application/json"),
                  Json::array({{{"id", 1}}, {{"id", 2}}}), ""},
        ReplyCase{"Created", typed(R"({"state":"1"})", "application/json", 201), Json({{"state", "1"}}), ""},
        ReplyCase{"Status500WithJson", typed(R"({"state":"1"})", "application/json", 500), std::nullopt, "500"},
        ReplyCase{"Status404", typed(R"({"state":"1"})", "text/html", 404), std::nullopt, "404"},
        ReplyCase{"Redirect304", typed("", "text/html", 304), std::nullopt, "304"},
        ReplyCase{"TextPlain", typed(R"({"state":"1"})", "text/plain"), std::nullopt, "text/plain"},
        ReplyCase{"NoContentType", typed(R"({"state":"1"})", ""), std::nullopt, "content type"},
        ReplyCase{"NotJson", typed("<html><body>busy</body></html>", "text/html"), std::nullopt, "not JSON"},
        ReplyCase{"EmptyBody", typed("", "application/json"), std::nullopt, "empty"},
        ReplyCase{"CutShort", typed(R"({"state":"1","list":[{"id":1})", "application/json"), std::nullopt,
                  "The reply is not JSON: [json.exception.parse_error.101] parse error at line 1, column 30"},
        ReplyCase{"AMillionDeep", typed(std::string(1'000'000, '['), "application/json"), std::nullopt,
                  "The reply is not JSON: it nests deeper than 128 levels"},
        ReplyCase{"NulAfterAnObject", typed(std::string("{\"state\":\"1\"}\0{", 15), "application/json"), std::nullopt,
                  "The reply is not JSON: it holds a NUL character"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// Reserved characters, spaces and non-ASCII text must come back to the server decoded and in the
// order given, not sorted.
TEST_F(JsonClientTest, PostSendsAUrlEncodedFormInTheOrderGiven) {
    fake.on("/v2/Answer", FakeServer::json({{"state", "1"}}));
    post("/v2/Answer", {{"U", "key 1"}, {"content", "答案&=?"}, {"sign", "1"}});
    const auto sent = fake.lastRequest("/v2/Answer");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_THAT(sent->form, ElementsAre(Pair("U", "key 1"), Pair("content", "答案&=?"), Pair("sign", "1")));
    EXPECT_THAT(sent->header("Content-Type"), HasSubstr("application/x-www-form-urlencoded"));
}

// Non-string values are sent as text: the number 42 as "42" and true as "1".
TEST_F(JsonClientTest, FieldsFromAJsonObjectAreSentAsText) {
    fake.on("/v2/Answer", FakeServer::json({{"state", "1"}}));
    post("/v2/Answer", Json({{"UserID", 42}, {"name", "李"}, {"ok", true}}));
    const auto sent = fake.lastRequest("/v2/Answer");
    ASSERT_TRUE(sent);
    EXPECT_THAT(sent->form, ElementsAre(Pair("UserID", "42"), Pair("name", "李"), Pair("ok", "1")));
}

// The expected target shows spaces encoded as %20 rather than '+', and UTF-8 encoded byte by byte.
TEST_F(JsonClientTest, GetPutsTheFieldsInTheQueryString) {
    fake.on("/v2/Feed", "GET", FakeServer::json({{"state", "1"}}));
    Outcome out;
    JsonClient::get(url("/v2/Feed"), {{"time", "0"}, {"class", "三年级 2班"}}, success(out), failure(out));
    ASSERT_TRUE(app.runUntil([&] { return out.done(); }));
    ASSERT_TRUE(out.reply);

    Outcome again;
    // The URL already has a query, so the fields must be appended after UserID=5 rather than
    // replace it.
    JsonClient::get(url("/v2/Feed?UserID=5"), {{"time", "17"}}, success(again), failure(again));
    ASSERT_TRUE(app.runUntil([&] { return again.done(); }));

    const auto sent = fake.requests("/v2/Feed");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/v2/Feed?time=0&class=%E4%B8%89%E5%B9%B4%E7%BA%A7%202%E7%8F%AD");
    EXPECT_THAT(sent[0].query, ElementsAre(Pair("time", "0"), Pair("class", "三年级 2班")));
    EXPECT_THAT(sent[1].query, ElementsAre(Pair("UserID", "5"), Pair("time", "17")));
}

// A long list's reply is not held twice, as text and as what was read from it, while the list is built.
TEST_F(JsonClientTest, TheReplysTextIsLetGoOnceRead) {
    fake.on("/v2/Feed", FakeServer::json({{"state", "1"}, {"quans", Json::array({"a", "b"})}}));
    std::shared_ptr<FormRequest> request;
    std::optional<std::size_t> heldInHandler;
    // The handler reads `request` by reference. It only runs later from the main loop, by which
    // point the assignment has happened.
    request = JsonClient::post(
        url("/v2/Feed"), {},
        [&](const Json& reply) {
            heldInHandler = request->responseData().size();
            EXPECT_EQ(reply["quans"].size(), 2u);
        },
        nullptr);
    ASSERT_TRUE(app.runUntil([&] { return heldInHandler.has_value(); }));
    // Zero means responseData was emptied before the success handler ran, while the parsed reply
    // still held both items.
    EXPECT_EQ(*heldInHandler, 0u);
}

// A dropped connection must reach the failure handler with this exact message.
TEST_F(JsonClientTest, TransportFailuresReachTheFailureHandler) {
    fake.on("/v2/Drop", FakeServer::Fault::DropConnection);
    const Outcome out = post("/v2/Drop");
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, "The network connection was lost.");
}

TEST_F(JsonClientTest, MissingHandlersAreSimplyNotCalled) {
    fake.on("/v2/Feed", FakeServer::json({{"state", "1"}}));
    fake.on("/v2/Bad", FakeServer::fault(FakeServer::Fault::NotJson));
    Outcome out;
    auto noSuccess = JsonClient::get(url("/v2/Feed"), {}, nullptr, failure(out));
    auto noFailure = JsonClient::post(url("/v2/Bad"), {}, success(out), nullptr);
    auto neither = JsonClient::get(url("/v2/Bad"), {}, nullptr, nullptr);
    // Waits on isComplete because no handler may signal. out.done() staying false shows that
    // neither the success nor the failure handler ran, and a count of 3 shows every request was
    // still sent.
    ASSERT_TRUE(
        app.runUntil([&] { return noSuccess->isComplete() && noFailure->isComplete() && neither->isComplete(); }));
    EXPECT_FALSE(out.done());
    EXPECT_EQ(fake.requestCount(), 3u);
}

TEST_F(JsonClientTest, UsesThePlatformDefaultTimeOut) {
    fake.on("/v2/Feed", FakeServer::json({{"state", "1"}}));
    auto request = JsonClient::get(url("/v2/Feed"), {}, nullptr, nullptr);
    // The timeout is read before the request completes; waitFor then lets the request finish
    // within the test.
    EXPECT_EQ(request->timeOutSeconds(), 60);
    ASSERT_TRUE(waitFor(request));
}

} // namespace
} // namespace platform
