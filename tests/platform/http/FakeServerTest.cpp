#include "tests/support/FakeServer.h"

#include "platform/http/FormRequest.h"
#include "tests/platform/http/HttpFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class FakeServerTest : public HttpFixture {
  protected:
    std::shared_ptr<FormRequest> send(const std::string& path, const std::string& method) {
        auto request = FormRequest::create(url(path));
        request->setRequestMethod(method);
        if (method == "POST")
            request->setPostValue("k", "v");
        request->startAsynchronous();
        EXPECT_TRUE(waitFor(request));
        return request;
    }
};

// The table every later test fills: exact paths, a method's own entry before the any-method one, handlers
// that see the request, and 404 for the rest.
TEST_F(FakeServerTest, AnswersFromItsTableAndRecordsEveryRequest) {
    fake.on("/v2/Item", FakeServer::json({{"any", 1}}));
    fake.on("/v2/Item", "GET", FakeServer::json({{"get", 1}}));
    fake.on("/v2/Echo", [](const FakeServer::Request& r) {
        return FakeServer::text(r.field("k") + "|" + r.header("content-type").substr(0, 11), "text/plain", 202);
    });

    EXPECT_EQ(send("/v2/Item", "GET")->responseString(), R"({"get":1})");
    EXPECT_EQ(send("/v2/Item", "POST")->responseString(), R"({"any":1})");
    const auto echo = send("/v2/Echo", "POST");
    EXPECT_EQ(echo->responseStatusCode(), 202);
    EXPECT_EQ(echo->responseString(), "v|application");
    EXPECT_EQ(send("/v2/item", "GET")->responseStatusCode(), 404);
    EXPECT_EQ(send("/v2/Item/", "GET")->responseStatusCode(), 404);

    EXPECT_TRUE(fake.waitForRequests(5, std::chrono::seconds(1)));
    EXPECT_EQ(fake.requestCount(), 5u);
    EXPECT_EQ(fake.requestCount("/v2/Item"), 2u);
    EXPECT_THAT(fake.requests("/v2/Item")[1].form, ElementsAre(Pair("k", "v")));
    EXPECT_EQ(fake.lastRequest("/v2/Echo")->method, "POST");
    EXPECT_FALSE(fake.lastRequest("/nowhere"));
    fake.clearRequests();
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_FALSE(fake.waitForRequests(1, std::chrono::milliseconds(0)));
}

} // namespace
} // namespace platform
