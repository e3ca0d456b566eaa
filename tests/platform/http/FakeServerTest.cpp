/*
 * Checks FakeServer, the local HTTP server the other tests answer from, by sending it requests
 * through FormRequest. Routes map an exact path, with or without a method, to a fixed reply or to
 * a handler that sees the recorded request, and unmatched paths get 404. Each request is recorded
 * with its method, headers, form, parts and body size, and the records can be counted, waited for
 * and cleared. A streaming route hands file parts to a PartReader made for each request before its
 * handler runs, and setKeepsBodies decides whether the recorded parts and body keep their bytes.
 */
#include "tests/support/FakeServer.h"

#include "platform/http/FormRequest.h"
#include "tests/platform/http/HttpFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class FakeServerTest : public HttpFixture {
protected:
    // Sends one request and waits for it to end; a POST gets the single field k=v so that there is
    // a form to record.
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
    // The any-method entry is added first; the GET entry added after it still wins for GET, and
    // POST falls back to this one.
    fake.on("/v2/Item", FakeServer::json({{"any", 1}}));
    fake.on("/v2/Item", "GET", FakeServer::json({{"get", 1}}));
    fake.on("/v2/Echo", [](const FakeServer::Request& r) {
        // substr(0, 11) keeps the first eleven characters of the form's content type,
        // "application", so the reply body is "v|application".
        return FakeServer::text(r.field("k") + "|" + r.header("content-type").substr(0, 11), "text/plain", 202);
    });

    EXPECT_EQ(send("/v2/Item", "GET")->responseString(), R"({"get":1})");
    EXPECT_EQ(send("/v2/Item", "POST")->responseString(), R"({"any":1})");
    const auto echo = send("/v2/Echo", "POST");
    EXPECT_EQ(echo->responseStatusCode(), 202);
    EXPECT_EQ(echo->responseString(), "v|application");
    // Paths match exactly: the first differs only in case, the second only by a trailing slash.
    EXPECT_EQ(send("/v2/item", "GET")->responseStatusCode(), 404);
    EXPECT_EQ(send("/v2/Item/", "GET")->responseStatusCode(), 404);

    // Five requests in all, the two 404s included.
    EXPECT_TRUE(fake.waitForRequests(5, std::chrono::seconds(1)));
    EXPECT_EQ(fake.requestCount(), 5u);
    EXPECT_EQ(fake.requestCount("/v2/Item"), 2u);
    // The second /v2/Item request was the POST, the one with a form.
    EXPECT_THAT(fake.requests("/v2/Item")[1].form, ElementsAre(Pair("k", "v")));
    EXPECT_EQ(fake.lastRequest("/v2/Echo")->method, "POST");
    EXPECT_FALSE(fake.lastRequest("/nowhere"));
    fake.clearRequests();
    EXPECT_EQ(fake.requestCount(), 0u);
    // Once cleared, even a zero wait finds nothing.
    EXPECT_FALSE(fake.waitForRequests(1, std::chrono::milliseconds(0)));
}

// Collects what a route's reader is handed.
struct Collecting : FakeServer::PartReader {
    std::vector<std::string> begun;
    std::string bytes;
    // Refusing Skipped leaves that part to be recorded as any other part. The Policy field is read
    // from the request to show that fields sent ahead of the part are already parsed when begin is
    // called.
    bool begin(const FakeServer::Request& request, const FakeServer::Part& part) override {
        if (part.name == "Skipped")
            return false;
        begun.push_back(part.name + " after Policy=" + request.field("Policy"));
        return true;
    }
    // Bytes of each begun part come here, appended in the order they arrive.
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
};

TEST_F(FakeServerTest, AStreamingRouteHandsFilePartsToItsReaderAsTheyArrive) {
    // 300 KiB and one byte, so the part reaches the reader in several pieces.
    const std::string block = bytes(300 * 1024 + 1);
    const auto file = writeTemp("block.bin", block);
    std::mutex mutex;
    std::vector<std::shared_ptr<Collecting>> readers;
    fake.onStreaming(
        "/up", "POST",
        [&] {
            std::lock_guard lock(mutex);
            readers.push_back(std::make_shared<Collecting>());
            return readers.back();
        },
        [&](const FakeServer::Request& r) {
            std::lock_guard lock(mutex);
            // own tells whether r.reader is the reader made for this request; got is how many
            // bytes that reader was handed.
            const bool own = r.reader == readers.back();
            return FakeServer::json({{"own", own}, {"got", readers.back()->bytes.size()}});
        });

    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // With bodies kept, the recorded FileData part holds its bytes; without, only its size.
        fake.setKeepsBodies(keep);
        auto request = FormRequest::create(url("/up"));
        request->setPostValue("Policy", "p1");
        request->addFile("FileData", file, "b.bin");
        request->addData("Skipped", "xyz", "s.txt");
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        EXPECT_EQ(json::parse(request->responseString()), Json({{"own", true}, {"got", block.size()}}));
        {
            std::lock_guard lock(mutex);
            // Only FileData was begun: Skipped was refused in begin.
            EXPECT_EQ(readers.back()->begun, std::vector<std::string>{"FileData after Policy=p1"});
            EXPECT_TRUE(readers.back()->bytes == block) << "the reader's bytes differ";
        }
        const auto sent = fake.lastRequest("/up");
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->parts.size(), 3u);
        EXPECT_EQ(sent->field("Policy"), "p1");
        EXPECT_EQ(sent->parts[1].size, block.size());
        // In both passes the reader got every byte; only the recorded copy depends on keep.
        EXPECT_EQ(sent->parts[1].content.size(), keep ? block.size() : 0u);
        EXPECT_EQ(sent->parts[2].content, "xyz"); // not taken by the reader: kept either way
        EXPECT_EQ(sent->parts[2].size, 3u);
    }

    // Without kept bodies a raw body is only counted, and a form is still read.
    fake.on("/raw", FakeServer::json({{"ok", 1}}));
    auto raw = FormRequest::create(url("/raw"));
    // A file as the raw body, not a form, so with bodies not kept only its size is recorded.
    raw->setPostBodyFromFile(file);
    raw->startAsynchronous();
    ASSERT_TRUE(waitFor(raw));
    EXPECT_EQ(fake.lastRequest("/raw")->body, "");
    EXPECT_EQ(fake.lastRequest("/raw")->bodySize, block.size());
    // A form body is parsed whatever setKeepsBodies says; "k=v" is three bytes.
    send("/raw", "POST");
    EXPECT_THAT(fake.lastRequest("/raw")->form, ElementsAre(Pair("k", "v")));
    EXPECT_EQ(fake.lastRequest("/raw")->bodySize, 3u);
}

} // namespace
} // namespace platform
