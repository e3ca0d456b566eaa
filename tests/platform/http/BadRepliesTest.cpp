/*
 * Runs each reply of the badReplies() corpus through two clients against the fake server: a
 * FormRequest, checked for how it ends and what its body parses to, and JsonClient::post, checked
 * for which of its two callbacks fires. The corpus entry's kind sets the expected ending.
 * Transport fails, and the other kinds finish with the served status; their bodies are told apart
 * by whether they parse as JSON and as an object. Whatever parses is then walked by
 * readLikeAScreen, whose json accessors are read with every member type.
 */
#include "tests/support/BadReplies.h"

#include "platform/http/JsonClient.h"
#include "tests/platform/http/HttpFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace platform {
namespace {

// Reads every member the way screens do; none of it may throw, whatever the types.
void readLikeAScreen(const Json& reply) {
    (void)json::isSuccess(reply);
    (void)json::state(reply);
    // Only objects go past this point; for an array or scalar reply only isSuccess and state are
    // tried.
    if (!reply.is_object())
        return;
    // Each member is read as text, int, long, array and object alike, so a member of one type is
    // also read as each of the others, which is where a wrong type would throw.
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        (void)json::text(reply, it.key());
        (void)json::intValue(reply, it.key());
        (void)json::longValue(it.value());
        for (const Json& item : json::array(reply, it.key()))
            (void)json::text(item, "id");
        (void)json::text(json::object(reply, it.key()), "name");
    }
}

class BadReplyTest : public HttpFixture, public ::testing::WithParamInterface<BadReply> {
protected:
    // Only corpus entries flagged needsShortTimeOut get kBadReplyTimeOutSeconds; every other entry
    // gets 10 seconds.
    double timeOut() const { return GetParam().needsShortTimeOut ? kBadReplyTimeOutSeconds : 10; }
};

TEST_P(BadReplyTest, AFormRequestReportsItAndNothingCrashes) {
    const BadReply& bad = GetParam();
    installBadReply(fake, "/v2/GetList", bad);
    auto request = FormRequest::create(url("/v2/GetList"));
    request->setPostValue("UserID", "1");
    request->setTimeOutSeconds(timeOut());
    bool finished = false;
    bool failed = false;
    request->onFinished = [&](FormRequest&) { finished = true; };
    request->onFailed = [&](FormRequest&) { failed = true; };
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));

    // A transport failure ends in onFailed alone, with a non-empty error and no body to parse, so
    // the test stops here.
    if (bad.kind == BadReply::Kind::Transport) {
        EXPECT_TRUE(failed);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(request->error().empty());
        return;
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(failed);
    EXPECT_EQ(request->responseStatusCode(), bad.reply.status);
    // Both parses are taken: NotJson fails both, NonObject passes only the first, and BadObject
    // passes both.
    const auto parsed = json::parse(request->responseString());
    const auto object = json::parseObject(request->responseString());
    switch (bad.kind) {
    case BadReply::Kind::NotJson:
        EXPECT_FALSE(parsed);
        break;
    case BadReply::Kind::NonObject:
        EXPECT_TRUE(parsed);
        EXPECT_FALSE(object);
        break;
    case BadReply::Kind::BadObject:
        ASSERT_TRUE(object);
        break;
    // Not reached, because of the early return above; listed so the switch names every kind.
    case BadReply::Kind::Transport:
        break;
    }
    if (parsed)
        readLikeAScreen(*parsed);
}

TEST_P(BadReplyTest, TheJsonClientEndsInAFailureOrANonObject) {
    const BadReply& bad = GetParam();
    installBadReply(fake, "/v2/Version", bad);
    std::optional<Json> reply;
    std::optional<std::string> error;
    JsonClient::post(
        url("/v2/Version"), {{"UserID", "1"}}, [&](const Json& r) { reply = r; },
        [&](const std::string& e) { error = e; }, timeOut());
    // Waits until either callback has run; runUntil gives false if neither runs in time.
    ASSERT_TRUE(app.runUntil([&] { return reply || error; }));

    // Unlike FormRequest, JsonClient reports a body that is not JSON through the error callback,
    // as it does a transport failure. A JSON body that is not an object still reaches the reply
    // callback.
    switch (bad.kind) {
    case BadReply::Kind::Transport:
    case BadReply::Kind::NotJson:
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->empty());
        EXPECT_FALSE(reply);
        break;
    case BadReply::Kind::NonObject:
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->is_object());
        break;
    case BadReply::Kind::BadObject:
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->is_object());
        break;
    }
    if (reply)
        readLikeAScreen(*reply);
}

// One test per corpus entry and test body, each named by badReplyName.
INSTANTIATE_TEST_SUITE_P(Corpus, BadReplyTest, ::testing::ValuesIn(badReplies()), badReplyName);

} // namespace
} // namespace platform
