/*
 * Tests FormRequest, the app's HTTP client, against a local FakeServer set up by HttpFixture. A
 * request is built from fields, file or data parts, a body file or a download destination, then
 * started either asynchronously, with its outcome given on the main run loop to onFinished or
 * onFailed and to a delegate, or synchronously on the calling thread with no handler called. The
 * tests cover how bodies are encoded, file ranges, downloads kept only on success, limits on reply
 * size and on time, the platform's short wording of transport failures, redirect scheme rules,
 * cancellation, the request's lifetime and WorkInFlight accounting. Several use HttpWorkerTestApi
 * to hold the worker so that steps reach it together.
 */
#include "platform/http/FormRequest.h"

#include "platform/core/RunLoop.h"
#include "platform/core/WorkInFlight.h"
#include "platform/http/CurlTransfer.h"
#include "platform/http/HttpWorker.h"
#include "tests/platform/http/HttpFixture.h"
#include "tests/support/BadReplies.h"
#include "tests/support/HttpWorkerTestApi.h"
#include "tests/support/TestCertificates.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using Fields = FakeServer::Fields;

// Takes the fake server, test app, url() and waitFor from HttpFixture and adds nothing.
class FormRequestTest : public HttpFixture {};

// Records what reached it, and which thread it was on.
struct Recorder : FormRequestDelegate {
    std::vector<std::string> events;
    // Set only when a test wants the thread checked; while it is null, note records no thread.
    RunLoop* loop = nullptr;
    bool offMainThread = false;

    void requestFinished(FormRequest& r) override { note("finished", r); }
    void requestFailed(FormRequest& r) override { note("failed", r); }
    // Each event is "finished" or "failed" followed by the request's tag, so which calls came, in
    // what order and from which request can be compared as strings.
    void note(const std::string& what, FormRequest& r) {
        if (loop && !loop->isMainThread())
            offMainThread = true;
        events.push_back(what + " " + std::to_string(r.tag()));
    }
};

TEST_F(FormRequestTest, FieldsGoUrlEncodedInTheOrderSetWithChineseTextEscapedAsUtf8) {
    fake.on("/v2/Publish", FakeServer::json({{"state", "1"}, {"msg", "好"}}));
    auto request = FormRequest::create(url("/v2/Publish"));
    request->setPostValue("UserID", "42");
    // The &, =, + and % in this value would split the field or change its meaning unless escaped;
    // the server must read back exactly this text.
    request->setPostValue("Content", "你好 世界&a=b+c%");
    // addPostValue keeps both classid values, in order, where setPostValue would have replaced the
    // first.
    request->addPostValue("classid", "3");
    request->addPostValue("classid", "5");
    request->setPostValue("Sign", "0");
    request->setPostValue("Sign", "1"); // replaces the earlier value and goes last
    request->setRequestMethod("POST");
    bool finished = false;
    request->onFinished = [&](FormRequest&) { finished = true; };
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));

    EXPECT_TRUE(finished);
    EXPECT_FALSE(request->failed());
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(json::parse(request->responseString()), Json({{"state", "1"}, {"msg", "好"}}));
    EXPECT_EQ(request->contentType(), "application/json");
    EXPECT_NE(request->responseHeader("Content-Encoding"), ""); // the body above came compressed
    EXPECT_EQ(request->error(), "");

    const auto sent = fake.lastRequest("/v2/Publish");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_THAT(sent->form, ElementsAre(Pair("UserID", "42"), Pair("Content", "你好 世界&a=b+c%"), Pair("classid", "3"),
                                        Pair("classid", "5"), Pair("Sign", "1")));
    // Multibyte text goes as percent-escaped UTF-8, a space as %20 rather than +, and the fields
    // in the order first set.
    EXPECT_EQ(sent->body, "UserID=42&Content=%E4%BD%A0%E5%A5%BD%20%E4%B8%96%E7%95%8C%26a%3Db%2Bc%25"
                          "&classid=3&classid=5&Sign=1");
    EXPECT_THAT(sent->header("Content-Type"), HasSubstr("application/x-www-form-urlencoded"));
    EXPECT_THAT(sent->header("Accept-Encoding"), HasSubstr("gzip"));
    // No Expect header is sent, so the body does not wait for a 100 Continue.
    EXPECT_EQ(sent->header("Expect"), "");
}

TEST_F(FormRequestTest, AnEmptyPostWithQueryFieldsSendsAnEmptyBody) {
    fake.on("/v2/SignUp", FakeServer::json({{"state", "-1"}}));
    // The fields in the query string stay in the URL: the POST body is empty and the server reads
    // them from the query alone.
    auto request = FormRequest::create(url("/v2/SignUp?UserID=7&UserType=%E8%80%81&Sign=1"));
    request->setRequestMethod("POST");
    // Turned off here only to show an empty POST also works on a connection of its own.
    request->setShouldAttemptPersistentConnection(false);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));

    const auto sent = fake.lastRequest("/v2/SignUp");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->body, "");
    EXPECT_THAT(sent->query, ElementsAre(Pair("UserID", "7"), Pair("UserType", "老"), Pair("Sign", "1")));
    EXPECT_EQ(request->responseStatusCode(), 200);
}

TEST_F(FormRequestTest, FileAndDataPartsMakeAMultipartBodyAfterTheFieldsAndReportUploadProgress) {
    // 3 MiB and 17 bytes, so the file is read in many pieces and progress is reported more than
    // once.
    const std::string block = bytes(3 * 1024 * 1024 + 17);
    const auto file = writeTemp("block.bin", block);
    fake.on("/block/bput", FakeServer::json({{"Status", 1}}));

    auto request = FormRequest::create(url("/block/bput"));
    request->setPostValue("Policy", "eyJhIjoiYiJ9");
    request->setPostValue("Signature", "0123abcd");
    // The third argument is the part's file name, sent as it is given.
    request->addFile("FileData", file, "1765000000000");
    request->addData("Cover", "JPEGDATA", "cover.jpg", "image/jpeg");
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    bool progressOffMain = false;
    // Progress is reported on the main run loop, which progressOffMain checks by recording any
    // call made elsewhere.
    request->onUploadProgress = [&](std::int64_t sent, std::int64_t total) {
        progressOffMain |= !app.runLoop().isMainThread();
        progress.emplace_back(sent, total);
    };
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    ASSERT_FALSE(request->failed()) << request->error();

    const auto sent = fake.lastRequest("/block/bput");
    ASSERT_TRUE(sent);
    EXPECT_THAT(sent->header("Content-Type"), HasSubstr("multipart/form-data"));
    // Two fields, then the file part, then the data part, in the order added, fields first.
    ASSERT_EQ(sent->parts.size(), 4u);
    EXPECT_EQ(sent->parts[0].name, "Policy");
    EXPECT_EQ(sent->parts[0].content, "eyJhIjoiYiJ9");
    EXPECT_EQ(sent->parts[0].fileName, "");
    EXPECT_EQ(sent->parts[1].name, "Signature");
    EXPECT_EQ(sent->field("Signature"), "0123abcd");
    EXPECT_EQ(sent->parts[2].name, "FileData");
    EXPECT_EQ(sent->parts[2].fileName, "1765000000000");
    EXPECT_EQ(sent->parts[2].contentType, "application/octet-stream"); // none given
    EXPECT_TRUE(sent->parts[2].content == block) << "the file part's bytes differ";
    EXPECT_EQ(sent->parts[3].name, "Cover");
    EXPECT_EQ(sent->parts[3].fileName, "cover.jpg");
    EXPECT_EQ(sent->parts[3].contentType, "image/jpeg");
    EXPECT_EQ(sent->parts[3].content, "JPEGDATA");

    ASSERT_FALSE(progress.empty());
    EXPECT_FALSE(progressOffMain);
    // Each report carries more sent bytes than the one before it.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back().first, progress.back().second);
    // The total is the whole multipart body, fields and boundaries included, so it exceeds the
    // file alone.
    EXPECT_GT(progress.back().second, static_cast<std::int64_t>(block.size()));
}

// --- File ranges -----------------------------------------------------------------------------------------

struct Range {
    // Bytes from the start of the file where the range begins.
    std::uint64_t offset;
    // Number of bytes the range takes; zero makes an empty part.
    std::uint64_t length;
};

// Larger than libcurl's upload buffer, so each range is read in several pieces.
constexpr std::uint64_t kRangeFile = 300 * 1024 + 5;

// Each range goes as a part of its own, holding exactly its bytes and nothing before or after
// them.
TEST_F(FormRequestTest, FileRangesGoAsPartsOfExactlyTheirBytes) {
    const std::string content = bytes(kRangeFile, 5);
    const auto file = writeTemp("video.mp4", content);
    fake.on("/block/bput", FakeServer::json({{"Status", 1}}));
    // The empty range at the very end of the file is allowed and sends a part with no bytes.
    const Range ranges[] = {
        {0, kRangeFile},         // the whole file
        {2 * 65536 + 3, 100000}, // from the middle
        {7, kRangeFile - 7},     // up to the last byte
        {kRangeFile - 1, 1},     // the last byte alone
        {kRangeFile, 0},         // empty, at the end
    };
    auto request = FormRequest::create(url("/block/bput"));
    request->setPostValue("Policy", "p");
    for (std::size_t i = 0; i < std::size(ranges); ++i)
        request->addFile("Block" + std::to_string(i), file, ranges[i].offset, ranges[i].length,
                         i == 0 ? "" : "b" + std::to_string(i), i == 1 ? "video/mp4" : "");
    request->addData("Cover", "JPEGDATA", "cover.jpg", "image/jpeg");
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    ASSERT_FALSE(request->failed()) << request->error();

    const auto sent = fake.lastRequest("/block/bput");
    ASSERT_TRUE(sent);
    // Policy first, one part per range, and the Cover data part last.
    ASSERT_EQ(sent->parts.size(), std::size(ranges) + 2);
    EXPECT_EQ(sent->parts[0].content, "p");
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        SCOPED_TRACE(i);
        const auto& part = sent->parts[i + 1];
        EXPECT_EQ(part.name, "Block" + std::to_string(i));
        EXPECT_EQ(part.fileName, i == 0 ? "video.mp4" : "b" + std::to_string(i));
        EXPECT_EQ(part.contentType, i == 1 ? "video/mp4" : "application/octet-stream");
        EXPECT_EQ(part.content.size(), ranges[i].length);
        EXPECT_TRUE(part.content == content.substr(ranges[i].offset, ranges[i].length)) << "the range's bytes differ";
    }
    EXPECT_EQ(sent->parts.back().content, "JPEGDATA");
}

TEST_F(FormRequestTest, ARangeTheFileDoesNotHoldFailsBeforeAnythingIsSent) {
    const auto file = writeTemp("short.bin", bytes(1000));
    const auto folder = app.home() / "tmp";
    struct Case {
        std::filesystem::path path;
        Range range;
    } cases[] = {
        {file, {1000, 1}},       // one byte past the end
        {file, {0, 1001}},       // one byte longer than the file
        {file, {1001, 0}},       // starts past the end
        {file, {1, UINT64_MAX}}, // lengths that would wrap around
        {file, {UINT64_MAX, 2}}, {app.home() / "missing.bin", {0, 0}}, {folder, {0, 0}},
    };
    // Each case must fail as a read failure naming the path, the missing file and the folder among
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " " + std::to_string(c.range.offset) + "+" + std::to_string(c.range.length));
        auto request = FormRequest::create(url("/block/bput"));
        request->addFile("FileData", c.path, c.range.offset, c.range.length);
        std::string error;
        request->onFailed = [&](FormRequest& r) { error = r.error(); };
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        EXPECT_TRUE(request->failed());
        // The wording is the same for a range the file does not hold and for a file that cannot be
        // opened.
        EXPECT_THAT(error, HasSubstr("Cannot read the file " + c.path.string()));
    }
    // No case reached the server: the range is checked before anything is sent.
    EXPECT_EQ(fake.requestCount(), 0u);

    // The range that ends at the last byte is sent.
    auto fits = FormRequest::create(url("/block/bput"));
    // Offset 999 and length 1 are the last byte of the 1000-byte file, the largest offset it
    // holds.
    fits->addFile("FileData", file, 999, 1);
    fits->startAsynchronous();
    ASSERT_TRUE(waitFor(fits));
    EXPECT_FALSE(fits->failed()) << fits->error();
    EXPECT_EQ(fake.requestCount(), 1u);
}

TEST_F(FormRequestTest, ARangeIsReadAgainFromItsStartWhenARedirectResendsTheBody) {
    const std::string content = bytes(kRangeFile, 9);
    const auto file = writeTemp("block.bin", content);
    fake.on("/old", [](const FakeServer::Request&) {
        auto reply = FakeServer::text("", "text/plain", 307); // the body goes again to the new address
        reply.headers = {{"Location", "/new"}};
        return reply;
    });
    fake.on("/new", FakeServer::json({{"Status", 1}}));
    auto request = FormRequest::create(url("/old"));
    // 200000 bytes from offset 1000; the 307 sends the body again, so the range is read again from
    // offset 1000 and not on from where the first send stopped.
    request->addFile("FileData", file, 1000, 200000, "block");
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    ASSERT_FALSE(request->failed()) << request->error();
    EXPECT_EQ(request->responseStatusCode(), 200);
    // Both servers must have got exactly the range, the first send as well as the resent one.
    for (const char* path : {"/old", "/new"}) {
        SCOPED_TRACE(path);
        const auto sent = fake.lastRequest(path);
        ASSERT_TRUE(sent);
        ASSERT_NE(sent->part("FileData"), nullptr);
        EXPECT_TRUE(sent->part("FileData")->content == content.substr(1000, 200000)) << "the range's bytes differ";
    }
}

TEST_F(FormRequestTest, ASynchronousRequestReportsUploadProgressOnItsCallingThread) {
    const std::string content = bytes(kRangeFile, 4);
    const auto file = writeTemp("block.bin", content);
    fake.on("/block/bput", FakeServer::json({{"Status", 1}}));
    auto request = FormRequest::create(url("/block/bput"));
    request->setPostValue("Policy", "p");
    // Starts ten bytes in, so the part is not the whole file.
    request->addFile("FileData", file, 10, kRangeFile - 10);

    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    bool elsewhere = false;
    std::thread::id caller;
    request->onUploadProgress = [&](std::int64_t sent, std::int64_t total) {
        // caller is set on the worker thread before startSynchronous, so each report's thread can
        // be compared with it.
        elsewhere |= std::this_thread::get_id() != caller;
        progress.emplace_back(sent, total);
    };
    // The main loop is not served meanwhile: nothing waits for a hop to it.
    std::thread worker([&] {
        caller = std::this_thread::get_id();
        request->startSynchronous();
    });
    worker.join();
    ASSERT_FALSE(request->failed()) << request->error();
    // The range is larger than libcurl's upload buffer, so at least two reports come.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_FALSE(elsewhere);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GT(progress[i].first, progress[i - 1].first);
        // The total stays the same across every report.
        EXPECT_EQ(progress[i].second, progress[0].second);
    }
    EXPECT_EQ(progress.back().first, progress.back().second);
    EXPECT_GT(progress.back().second, static_cast<std::int64_t>(kRangeFile - 10)); // the whole multipart body

    // Nothing is reported once the request has been cancelled from its own progress handler.
    auto cancelled = FormRequest::create(url("/block/bput"));
    cancelled->addFile("FileData", file, 0, kRangeFile);
    int calls = 0;
    cancelled->onUploadProgress = [&](std::int64_t, std::int64_t) {
        ++calls;
        // Cancelling from inside the handler stops further reports at once: exactly one call is
        // seen, and the request fails with an error that mentions the cancel.
        cancelled->cancel();
    };
    std::thread([&] { cancelled->startSynchronous(); }).join();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cancelled->failed());
    EXPECT_THAT(cancelled->error(), HasSubstr("cancelled"));
}

TEST_F(FormRequestTest, AFileThatShrinksWhileItsRangeIsSentFailsTheRequest) {
    const std::string content = bytes(4 * 1024 * 1024, 2);
    const auto file = writeTemp("growing.mp4", content);
    fake.on("/block/bput", FakeServer::json({{"Status", 1}}));
    auto request = FormRequest::create(url("/block/bput"));
    request->addFile("FileData", file, 0, content.size());
    // Cut at the first report, before libcurl has read any of the range.
    request->onUploadProgress = [&, cut = false](std::int64_t, std::int64_t) mutable {
        // Only the first report cuts the file to 1000 bytes; later reports leave it alone.
        if (!cut)
            std::filesystem::resize_file(file, 1000);
        cut = true;
    };
    std::thread([&] { request->startSynchronous(); }).join();
    EXPECT_TRUE(request->failed());
    // A file found short while its range is read fails with the same wording as an unreadable
    // file, naming the path.
    EXPECT_EQ(request->error(), "Cannot read the file " + file.string());
}

TEST_F(FormRequestTest, ABodyFromAFileArrivesByteForByte) {
    // Over 5 MiB, sent as the whole raw body rather than as a part.
    const std::string content = bytes(5 * 1024 * 1024 + 3, 11);
    const auto file = writeTemp("whole.mp4", content);
    fake.on("/upload", FakeServer::json({{"state", "1"}}));

    auto request = FormRequest::create(url("/upload?sign=1&name=%E5%BD%95%E9%9F%B3.mp4"));
    request->setPostBodyFromFile(file);
    // A long time-out to cover a body of this size.
    request->setTimeOutSeconds(600);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    ASSERT_FALSE(request->failed()) << request->error();

    const auto sent = fake.lastRequest("/upload");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->body.size(), content.size());
    EXPECT_TRUE(sent->body == content) << "the body's bytes differ";
    EXPECT_THAT(sent->query, ElementsAre(Pair("sign", "1"), Pair("name", "录音.mp4")));
    // A raw file body is labelled application/octet-stream.
    EXPECT_EQ(sent->header("Content-Type"), "application/octet-stream");
}

TEST_F(FormRequestTest, ADownloadGoesToItsFileAndNotToMemory) {
    const std::string content = bytes(2 * 1024 * 1024 + 5, 3);
    fake.on("/files/a.mp3", FakeServer::text(content, "audio/mpeg"));
    const auto destination = app.home() / "Documents" / "a.mp3";

    auto request = FormRequest::create(url("/files/a.mp3"));
    request->setDownloadDestination(destination);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    ASSERT_FALSE(request->failed()) << request->error();

    EXPECT_EQ(fake.lastRequest("/files/a.mp3")->method, "GET");
    EXPECT_TRUE(readAll(destination) == content) << "the downloaded bytes differ";
    // The body went to the file, so nothing is kept in responseData.
    EXPECT_EQ(request->responseData(), "");
    EXPECT_EQ(request->contentType(), "audio/mpeg");
    // The download is written beside the destination under a .part name and moved into place, so
    // none is left once it ends.
    EXPECT_FALSE(std::filesystem::exists(destination.string() + ".part"));
}

// A download kept only on success: an error page or a dropped connection leaves the earlier file as it was,
// and no part file; a success replaces it.
TEST_F(FormRequestTest, ADownloadKeptOnlyOnSuccessLeavesTheEarlierFileOtherwise) {
    const std::string content = bytes(300 * 1024, 4);
    fake.on("/ok.mp3", FakeServer::text(content, "audio/mpeg"));
    fake.on("/gone.mp3", FakeServer::text("<html>no such file</html>", "text/html", 404));
    // The server closes the connection without a reply.
    fake.on("/dropped.mp3", FakeServer::Fault::DropConnection);
    const auto destination = app.home() / "Documents" / "kept.mp3";
    const struct {
        const char* path;
        bool failed;
        std::string after;
    } cases[] = {{"/gone.mp3", false, "earlier"}, {"/dropped.mp3", true, "earlier"}, {"/ok.mp3", false, content}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::create_directories(destination.parent_path());
        // Each case starts from the same earlier file, written directly.
        std::ofstream(destination, std::ios::binary | std::ios::trunc) << "earlier";
        auto request = FormRequest::create(url(c.path));
        // true asks for the file to be replaced only when the download succeeds.
        request->setDownloadDestination(destination, true);
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        EXPECT_EQ(request->failed(), c.failed) << request->error();
        EXPECT_TRUE(readAll(destination) == c.after);
        EXPECT_FALSE(std::filesystem::exists(destination.string() + ".part"));
    }
}

// Two downloads of one file at once (an answer tapped again, two addresses ending in the same name): each
// writes a part file of its own, and the earlier one never removes or renames the later one's. A cancelled
// earlier download leaves the later one to finish; one that was not cancelled loses the name and fails as
// unwritable, and the file holds the later download's bytes alone.
TEST_F(FormRequestTest, AnEarlierDownloadOfTheSameFileLeavesTheLaterOnesPartFileAlone) {
    const std::string earlier = bytes(300 * 1024, 5), later = bytes(300 * 1024, 6);
    fake.on("/a/rec.mp3", FakeServer::text(earlier, "audio/mpeg"));
    fake.on("/b/rec.mp3", FakeServer::text(later, "audio/mpeg"));
    const auto destination = app.home() / "Documents" / "rec.mp3";
    std::filesystem::create_directories(destination.parent_path());
    // Lets the test hold the worker so that several requests and a cancel queue up before it runs
    // any of them.
    HttpWorkerTestApi worker(*HttpWorker::of(app.context()));
    for (const bool cancelEarlier : {true, false}) {
        SCOPED_TRACE(cancelEarlier ? "earlier cancelled" : "both running");
        // Each pass starts with no file at the destination.
        std::filesystem::remove(destination);
        auto download = [&](const char* path) {
            auto request = FormRequest::create(url(path));
            request->setDownloadDestination(destination, true);
            request->startAsynchronous();
            return request;
        };
        // Both part files are made before the worker takes either up (the cancel with them).
        worker.hold();
        auto first = download("/a/rec.mp3");
        if (cancelEarlier)
            first->cancel();
        auto second = download("/b/rec.mp3");
        worker.release();
        ASSERT_TRUE(waitFor(second));
        EXPECT_FALSE(second->failed()) << second->error();
        if (!cancelEarlier) {
            ASSERT_TRUE(waitFor(first));
            EXPECT_TRUE(first->failed());
            // The earlier download, left running, fails as unwritable because the name now belongs
            // to the later one's file.
            EXPECT_EQ(first->error(), "Cannot write the file " + destination.string());
        }
        // In both passes the file ends with the later download's bytes and none of the earlier's.
        EXPECT_TRUE(readAll(destination) == later) << "the kept file is not the later download";
        EXPECT_FALSE(std::filesystem::exists(destination.string() + ".part"));
    }
}

// What a reply may take once decoded is bounded, in memory and on disk: past it the request fails as a
// transport failure, whether the size was announced or only found while the body expands.
TEST_F(FormRequestTest, AReplyOrDownloadPastItsLimitFailsAndLeavesNothing) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    fake.on("/plain", FakeServer::text(bytes(3 * kMiB, 7), "audio/mpeg"));
    // A short JSON text padded with 3 MiB of blanks and deflated: the reply's size shows only
    // while it expands.
    auto expanding = FakeServer::text(deflatedWithBlanks("{}", 3 * kMiB), "application/octet-stream");
    expanding.headers.emplace_back("Content-Encoding", "deflate");
    fake.on("/expanding", expanding);
    struct Case {
        const char* name;
        const char* path;
        bool download;
        std::uint64_t limit; // 0: the default
        bool fails;
    } cases[] = {
        {"announced, in memory", "/plain", false, 2 * kMiB, true},
        {"expanding, in memory", "/expanding", false, 2 * kMiB, true},
        {"announced, to a file", "/plain", true, 2 * kMiB, true},
        {"expanding, to a file", "/expanding", true, 2 * kMiB, true},
        {"within the limit", "/expanding", false, 4 * kMiB, false},
        {"a few MB within the default", "/expanding", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto destination = app.home() / "Documents" / "limited.bin";
        auto request = FormRequest::create(url(c.path));
        // The same limit rules are checked for a download to a file and for a reply kept in
        // memory.
        if (c.download)
            request->setDownloadDestination(destination);
        if (c.limit > 0)
            request->setMaxReplyBytes(c.limit);
        bool failed = false;
        request->onFailed = [&](FormRequest&) { failed = true; };
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        EXPECT_EQ(failed, c.fails) << request->error();
        if (c.fails) {
            // The error names the limit in bytes: 2 MiB gives "The reply is larger than 2097152
            // bytes".
            EXPECT_EQ(request->error(), fmt::format("The reply is larger than {} bytes", c.limit));
            EXPECT_EQ(request->responseData(), "");
            // A failed download leaves neither the file nor its part file.
            EXPECT_FALSE(std::filesystem::exists(destination));
            EXPECT_FALSE(std::filesystem::exists(destination.string() + ".part"));
        } else {
            // The 3 MiB of blanks plus the two characters of "{}".
            EXPECT_EQ(request->responseData().size(), 3 * kMiB + 2);
        }
    }
}

// Test apps take a lower limit (TestApp::kMaxReplyBytes); an app made without one keeps the HTTP layer's.
TEST(FormRequestDefaultLimit, AnAppWithoutALimitOfItsOwnTakesRepliesUpToThePlatformsLimit) {
    FakeServer fake;
    // TestApp(0) makes an app with no reply limit of its own, so FormRequest::kMaxReplyBytes
    // applies.
    TestApp app(0);
    struct Case {
        const char* name;
        std::uint64_t expandsTo;
        bool fails;
    } cases[] = {
        {"past a test app's limit", TestApp::kMaxReplyBytes + 1024, false},
        {"past the platform's limit", FormRequest::kMaxReplyBytes + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto expanding = FakeServer::text(deflatedWithBlanks("{}", c.expandsTo), "application/octet-stream");
        expanding.headers.emplace_back("Content-Encoding", "deflate");
        // Registering the path again replaces the earlier case's reply.
        fake.on("/expanding", expanding);
        auto request = FormRequest::create(fake.base() + "/expanding");
        request->startAsynchronous();
        // There is no HttpFixture here, so this app's own loop is run until the request ends.
        ASSERT_TRUE(app.runUntil([&] { return request->isComplete(); }));
        EXPECT_EQ(request->failed(), c.fails) << request->error();
        if (c.fails)
            EXPECT_EQ(request->error(), fmt::format("The reply is larger than {} bytes", FormRequest::kMaxReplyBytes));
        else
            EXPECT_EQ(request->responseData().size(), c.expandsTo + 2);
    }
}

// The in-memory limit is for replies: a download may be larger (a video), up to its own limit.
TEST_F(FormRequestTest, ADownloadMayBeLargerThanAReplyInMemory) {
    // 1 MiB past the reply limit, which a reply kept in memory could not pass.
    const std::uint64_t size = FormRequest::kMaxReplyBytes + 1024 * 1024;
    auto expanding = FakeServer::text(deflatedWithBlanks("", size), "video/mp4");
    expanding.headers.emplace_back("Content-Encoding", "deflate");
    fake.on("/big.mp4", expanding);
    const auto destination = app.home() / "Documents" / "big.mp4";
    auto request = FormRequest::create(url("/big.mp4"));
    request->setDownloadDestination(destination);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    ASSERT_FALSE(request->failed()) << request->error();
    // The file holds the whole expanded body.
    EXPECT_EQ(std::filesystem::file_size(destination), size);
}

TEST_F(FormRequestTest, AFileThatCannotBeReadFailsTheRequestOnTheMainThread) {
    auto request = FormRequest::create(url("/block/bput"));
    // No file exists at this path.
    request->addFile("FileData", app.home() / "missing.bin");
    std::string error;
    request->onFailed = [&](FormRequest& r) { error = r.error(); };
    request->startAsynchronous();
    EXPECT_FALSE(request->isComplete()); // reported through the run loop, not from inside start
    ASSERT_TRUE(waitFor(request));
    // The error names the file that could not be read.
    EXPECT_THAT(error, HasSubstr("missing.bin"));
    // Nothing was sent.
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(FormRequestTest, EveryHttpStatusFinishesAndNoneFails) {
    // A status code is not a failure: each of these finishes, delivers the body as served and
    // leaves error empty.
    const std::vector<std::pair<int, FakeServer::Reply>> cases = {
        {200, FakeServer::json({{"state", "0"}})},
        {201, FakeServer::json({{"state", "1"}}, 201)},
        {404, FakeServer::text("nothing here", "text/plain", 404)},
        {500, FakeServer::fault(FakeServer::Fault::Http500NotJson)},
        {503, FakeServer::text("", "text/html", 503)},
    };
    for (const auto& [status, reply] : cases) {
        SCOPED_TRACE(status);
        const std::string path = "/status/" + std::to_string(status);
        fake.on(path, reply);
        auto delegate = std::make_shared<Recorder>();
        auto request = FormRequest::create(url(path));
        request->setPostValue("UserID", "1");
        request->setDelegate(delegate);
        // The tag is the status, so the Recorder's event reads, for instance, "finished 404".
        request->setTag(status);
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        EXPECT_THAT(delegate->events, ElementsAre("finished " + std::to_string(status)));
        EXPECT_EQ(request->responseStatusCode(), status);
        EXPECT_EQ(request->responseString(), reply.body);
        EXPECT_EQ(request->error(), "");
    }
}

// A transport failure tells the person, in one short sentence of the platform's, what kind of failure it
// was: never libcurl's words, never the address.
TEST_F(FormRequestTest, TransportFailuresFailWithThePlatformsShortDescription) {
    std::string closedBase;
    {
        // A server made and destroyed at once leaves a port with nothing listening, for the
        // refused case.
        FakeServer gone;
        closedBase = gone.base();
    }
    fake.on("/drop", FakeServer::Fault::DropConnection);
    fake.on("/to-file", [](const FakeServer::Request&) {
        auto reply = FakeServer::text("", "text/plain", 302);
        // A redirect to a file: URL, which is not followed.
        reply.headers = {{"Location", "file:///etc/hostname"}};
        return reply;
    });
    fake.on("/loop", [](const FakeServer::Request&) {
        auto reply = FakeServer::text("", "text/plain", 302);
        reply.headers = {{"Location", "/loop"}};
        return reply;
    });
    // Silent far longer than the time-out, on any machine.
    fake.on("/idle", FakeServer::delayed(120, FakeServer::json({{"state", "1"}})));
    // https to the fake server's plain port, so the TLS handshake cannot succeed.
    const std::string tls = "https://127.0.0.1:" + std::to_string(fake.port()) + "/v2/Login";

    struct Case {
        std::string name;
        std::string address;
        std::string description;
        // Only the silent server needs the short time-out; the others fail on their own, some (the TLS
        // handshake) slowly under a sanitizer.
        int timeOutSeconds = 10;
    };
    const std::vector<Case> cases = {
        {"refused", closedBase + "/v2/Login", "Could not connect to the server."},
        {"silent for longer than the time-out", url("/idle"), "The request timed out.", 1},
        // A name under ".invalid" never resolves.
        {"unknown host", "http://nohost.invalid/v2/Login", "A server with the specified hostname could not be found."},
        {"dropped connection", url("/drop"), "The network connection was lost."},
        {"not http", "file:///etc/hostname", "unsupported URL"},
        {"redirect to a file", url("/to-file"), "unsupported URL"},
        {"malformed", "http://[127.0.0.1/v2/Login", "bad URL"},
        {"endless redirects", url("/loop"), "too many HTTP redirects"},
        {"https to a plain server", tls,
         "An SSL error has occurred and a secure connection to the server cannot be made."},
    };
    // The port, the host names and libcurl's name are each checked to be absent from every error.
    const std::string port = std::to_string(fake.port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<Recorder>();
        auto request = FormRequest::create(c.address);
        request->setPostValue("UserID", "1");
        request->setTimeOutSeconds(c.timeOutSeconds);
        request->setDelegate(delegate);
        std::string error;
        bool finished = false;
        request->onFailed = [&](FormRequest& r) { error = r.error(); };
        request->onFinished = [&](FormRequest&) { finished = true; };
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        EXPECT_TRUE(request->failed());
        EXPECT_FALSE(finished);
        // Failures reach the delegate as well, with the tag left at 0.
        EXPECT_THAT(delegate->events, ElementsAre("failed 0"));
        EXPECT_EQ(error, c.description);
        EXPECT_EQ(request->error(), error);
        // A failed request keeps no body.
        EXPECT_EQ(request->responseData(), "");
        for (const std::string& part : {std::string("127.0.0.1"), port, std::string("nohost"), std::string("curl")})
            EXPECT_EQ(error.find(part), std::string::npos) << part;
    }
}

// Both sides of the limit at once (real time, about 5 s): silence for longer than the time-out fails the
// request; a reply that takes longer than the time-out but keeps moving (a piece every quarter second, a
// twelfth of the time-out) does not.
TEST_F(FormRequestTest, TheTimeOutIsAnInactivityLimitNotACapOnTheWholeTransfer) {
    // Silent far longer than the time-out, on any machine.
    fake.on("/idle", FakeServer::delayed(120, FakeServer::json({{"state", "1"}})));
    const std::string content = bytes(7168, 5);
    // 7168 bytes in 20 pieces a quarter second apart: longer in all than the 3-second time-out,
    // yet never silent for that long.
    fake.on("/slow", FakeServer::trickled(FakeServer::text(content, "application/octet-stream"), 20, 0.25));

    auto idle = FormRequest::create(url("/idle"));
    auto slow = FormRequest::create(url("/slow"));
    // Both start together, so the test takes about as long as the slow reply.
    for (const auto& request : {idle, slow}) {
        request->setPostValue("UserID", "1");
        request->setTimeOutSeconds(3);
        request->startAsynchronous();
    }
    ASSERT_TRUE(app.runUntil([&] { return idle->isComplete() && slow->isComplete(); }));
    EXPECT_TRUE(idle->failed());
    EXPECT_EQ(idle->error(), "The request timed out.");
    EXPECT_FALSE(slow->failed()) << slow->error();
    EXPECT_TRUE(slow->responseData() == content);
}

// A reply that never goes idle still ends: at the request's whole-transfer limit, or the app's, as a
// time-out (real time, about a second). The drip moves a piece every tenth of a second, ten times the least
// pace the inactivity rules ask, so nothing but the whole-transfer limit can end it early; and the server ends
// it well after eight seconds, so a request that ignored the limit would end well, and fail here, within
// seconds.
TEST_F(FormRequestTest, AReplyThatKeepsDrippingEndsAtTheWholeTransferLimit) {
    const std::string content = bytes(1600, 9);
    // The same drip twice: once as a reply kept in memory, once as a download to a file.
    fake.on("/drip", FakeServer::trickled(FakeServer::text(content, "application/octet-stream"), 80, 0.1));
    fake.on("/drip.mp3", FakeServer::trickled(FakeServer::text(content, "audio/mpeg"), 80, 0.1));

    auto own = FormRequest::create(url("/drip"));
    // The request's own whole-transfer limit, one second.
    own->setTransferLimitSeconds(1);
    auto download = FormRequest::create(url("/drip.mp3"));
    download->setDownloadDestination(app.home() / "Documents" / "drip.mp3");
    // Set on the shared context before the start, so the download, which has no limit of its own,
    // takes the app's second.
    app.context().setMaxTransferSeconds(1);
    for (const auto& request : {own, download}) {
        // A 10-second inactivity limit, which the drip never reaches, so only a whole-transfer
        // limit can end either request.
        request->setTimeOutSeconds(10);
        request->startAsynchronous();
    }
    ASSERT_TRUE(app.runUntil([&] { return own->isComplete() && download->isComplete(); }));
    for (const auto& request : {own, download}) {
        EXPECT_TRUE(request->failed());
        EXPECT_EQ(request->error(), "The request timed out.");
    }
    // The download that ran out of time leaves no file at its destination.
    EXPECT_FALSE(std::filesystem::exists(app.home() / "Documents" / "drip.mp3"));
}

// Minutes for a form, an hour for a file going either way; never less than the request's own time-out.
TEST_F(FormRequestTest, TheWholeTransferLimitIsGenerousAndLongerForFiles) {
    auto form = FormRequest::create(url("/v2/List"));
    form->setPostValue("UserID", "1");
    auto merge = FormRequest::create(url("/v2/Merge"));
    // Its whole-transfer limit comes out as 600, the time-out set, and not the form default.
    merge->setTimeOutSeconds(600);
    auto block = FormRequest::create(url("/block"));
    // A data part makes this a file transfer, as the destination does for the download below.
    block->addData("FileData", "bytes", "a.bin");
    auto download = FormRequest::create(url("/a.mp4"));
    download->setDownloadDestination(app.home() / "a.mp4");
    // A plain form takes the form limit.
    EXPECT_EQ(form->transferLimitSeconds(), FormRequest::kFormTransferLimitSeconds);
    EXPECT_GE(FormRequest::kFormTransferLimitSeconds, 120);
    EXPECT_EQ(merge->transferLimitSeconds(), 600);
    EXPECT_EQ(block->transferLimitSeconds(), FormRequest::kFileTransferLimitSeconds);
    EXPECT_EQ(download->transferLimitSeconds(), FormRequest::kFileTransferLimitSeconds);
    EXPECT_GT(FormRequest::kFileTransferLimitSeconds, FormRequest::kFormTransferLimitSeconds);
}

// A request made over https is never carried on in the clear by a redirect; a plain one may go either way.
TEST(FormRequestRedirects, AnHttpsRequestIsRedirectedOnlyToHttps) {
    const struct {
        const char* url;
        std::string schemes;
    } cases[] = {
        {"https://example.test/v2/Login", "https"},
        {"HTTPS://example.test/v2/Login", "https"},
        {"http://example.test/v2/Login", "http,https"},
    };
    // redirectSchemes gives the schemes a redirect may lead to: only https after an https start,
    // whatever the case of the scheme in the URL.
    for (const auto& c : cases)
        EXPECT_EQ(CurlTransfer::redirectSchemes(c.url), c.schemes) << c.url;
}

// Each hop of a redirect chain keeps the rule: once a hop is made over https, no later one goes in the clear;
// no hop goes anywhere but http and https; a scheme is the same in any case. The transfers themselves, against
// an https fake server that the test app trusts.
TEST(FormRequestRedirects, NoHopAfterAnHttpsOneIsFollowedInTheClear) {
    FakeServer plain;
    // Tls{} makes the server speak https; testCertificateAuthority is what the app is then told to
    // trust, so the handshake with it succeeds.
    FakeServer secure{FakeServer::Tls{}};
    TestApp app;
    app.context().setTrustedCertificates(testCertificateAuthority());
    const auto redirectTo = [](std::string location) {
        auto reply = FakeServer::text("", "text/plain", 302);
        reply.headers = {{"Location", std::move(location)}};
        return reply;
    };
    plain.on("/answer", FakeServer::json({{"place", "plain"}}));
    secure.on("/answer", FakeServer::json({{"place", "secure"}}));
    plain.on("/to-secure", redirectTo(secure.base() + "/answer"));
    plain.on("/to-secure-then-plain", redirectTo(secure.base() + "/to-plain"));
    secure.on("/to-plain", redirectTo(plain.base() + "/answer"));
    // substr(4) drops "http" from the plain base and puts "HTTP" in its place, the same address
    // with an upper-case scheme.
    secure.on("/to-plain-upper", redirectTo("HTTP" + plain.base().substr(4) + "/answer"));
    // Upper-case schemes on a later hop: each hop's own rule, whatever the case.
    plain.on("/to-secure-then-plain-upper", redirectTo(secure.base() + "/to-plain-upper"));
    plain.on("/to-plain-then-secure-upper", redirectTo("/to-secure-upper"));
    // substr(5) drops "https" from the secure base in the same way, for "HTTPS".
    plain.on("/to-secure-upper", redirectTo("HTTPS" + secure.base().substr(5) + "/answer"));
    plain.on("/to-secure-then-file", redirectTo(secure.base() + "/to-file"));
    plain.on("/to-plain-then-file", redirectTo("/to-file"));
    for (auto* server : {&plain, &secure})
        server->on("/to-file", redirectTo("FILE:///etc/hostname"));
    secure.on("/to-secure-relative", redirectTo("/answer"));
    plain.on("/to-plain-relative", redirectTo("/answer"));
    const struct {
        const char* name;
        std::string url;
        std::string reached; // "" when the request fails
    } cases[] = {
        {"https alone", secure.base() + "/answer", "secure"},
        {"http to https", plain.base() + "/to-secure", "secure"},
        {"http to http", plain.base() + "/to-plain-relative", "plain"},
        {"https to https, relative", secure.base() + "/to-secure-relative", "secure"},
        {"https to http", secure.base() + "/to-plain", ""},
        {"https to HTTP", secure.base() + "/to-plain-upper", ""},
        {"http to https to http", plain.base() + "/to-secure-then-plain", ""},
        {"http to https to HTTP", plain.base() + "/to-secure-then-plain-upper", ""},
        {"http to http to HTTPS", plain.base() + "/to-plain-then-secure-upper", "secure"},
        {"http to https to FILE", plain.base() + "/to-secure-then-file", ""},
        {"http to http to FILE", plain.base() + "/to-plain-then-file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only /answer on the plain server is counted, to show that no refused chain reached it in
        // the clear.
        plain.clearRequests();
        auto request = FormRequest::create(c.url);
        request->startAsynchronous();
        ASSERT_TRUE(app.runUntil([&] { return request->isComplete(); }));
        if (c.reached.empty()) {
            EXPECT_TRUE(request->failed());
            // Each refused hop ends with the same "unsupported URL" error as an address that is
            // not http at all.
            EXPECT_EQ(request->error(), "unsupported URL");
            EXPECT_EQ(plain.requestCount("/answer"), 0u) << "followed into the clear";
        } else {
            ASSERT_FALSE(request->failed()) << request->error();
            // The JSON "place" field tells which server gave the final answer.
            EXPECT_EQ(json::text(json::parseObject(request->responseString()).value_or(Json()), "place"), c.reached);
        }
    }
}

TEST_F(FormRequestTest, RedirectsAreFollowedToTheFinalAnswer) {
    fake.on("/old", [](const FakeServer::Request&) {
        auto reply = FakeServer::text("", "text/plain", 302);
        reply.headers = {{"Location", "/new"}, {"X-Old", "1"}};
        return reply;
    });
    fake.on("/new", FakeServer::json({{"state", "1"}}));
    auto request = FormRequest::create(url("/old"));
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(request->responseString(), R"({"state":"1"})");
    EXPECT_EQ(request->responseHeader("x-old"), ""); // only the final answer's headers
    EXPECT_EQ(request->responseHeader("content-type"), "application/json");
    // The redirect is followed once, to a single request at /new.
    EXPECT_EQ(fake.requestCount("/new"), 1u);
}

TEST_F(FormRequestTest, AReplyNeverReachesADelegateThatIsGone) {
    fake.on("/v2/List", FakeServer::json({{"state", "1"}}));
    int calls = 0;
    struct Counting : FormRequestDelegate {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void requestFinished(FormRequest&) override { ++*calls; }
        void requestFailed(FormRequest&) override { ++*calls; }
    };
    auto screen = std::make_shared<Counting>(&calls);
    auto request = FormRequest::create(url("/v2/List"));
    request->setDelegate(screen);
    request->startAsynchronous();
    screen.reset(); // the screen is closed before the answer comes
    ASSERT_TRUE(waitFor(request));
    // The delegate was let go of before the reply came, so it is not called.
    EXPECT_EQ(calls, 0);

    auto alive = std::make_shared<Counting>(&calls);
    auto second = FormRequest::create(url("/v2/List"));
    second->setDelegate(alive);
    second->startAsynchronous();
    ASSERT_TRUE(waitFor(second));
    // A delegate that is still held is called exactly once.
    EXPECT_EQ(calls, 1);
}

TEST_F(FormRequestTest, NothingHearsFromACancelledRequest) {
    fake.on("/v2/List", FakeServer::json({{"state", "1"}}));
    auto delegate = std::make_shared<Recorder>();
    int handlerCalls = 0;
    std::vector<std::shared_ptr<FormRequest>> cancelled;
    for (int i = 0; i < 3; ++i) {
        auto request = FormRequest::create(url("/v2/List"));
        request->setDelegate(delegate);
        request->setTag(i);
        request->onFinished = [&](FormRequest&) { ++handlerCalls; };
        request->onFailed = [&](FormRequest&) { ++handlerCalls; };
        request->startAsynchronous();
        if (i == 2)
            request->clearDelegatesAndCancel();
        else
            request->cancel();
        cancelled.push_back(request);
    }
    // A request started after the cancels reports after anything they could have sent.
    auto last = FormRequest::create(url("/v2/List"));
    last->setTag(9);
    last->setDelegate(delegate);
    last->startAsynchronous();
    ASSERT_TRUE(waitFor(last));
    // Runs anything still queued, so a late report from a cancelled request would have been seen.
    app.runLoop().runUntilIdle();

    EXPECT_THAT(delegate->events, ElementsAre("finished 9"));
    EXPECT_EQ(handlerCalls, 0);
    for (const auto& request : cancelled) {
        // A cancelled request does not count as complete.
        EXPECT_TRUE(request->isCancelled());
        EXPECT_FALSE(request->isComplete());
    }
}

TEST_F(FormRequestTest, TheWorkerKeepsARequestAliveUntilItHasReported) {
    fake.on("/v2/Login", FakeServer::json({{"state", "1"}}));
    bool finished = false;
    std::weak_ptr<FormRequest> watch;
    {
        auto request = FormRequest::create(url("/v2/Login"));
        // The only reference the test keeps is inside this block; the worker holds the request
        // until it has reported.
        request->onFinished = [&](FormRequest& r) { finished = r.responseStatusCode() == 200; };
        watch = request;
        request->startAsynchronous();
    }
    ASSERT_TRUE(app.runUntil([&] { return finished; }));
    app.runLoop().runUntilIdle();
    EXPECT_TRUE(watch.expired()); // and lets go of it afterwards
}

TEST_F(FormRequestTest, ADoubleSlashInThePathReachesTheServer) {
    fake.on("/v2//GetSubjects", FakeServer::json({{"state", "1"}}));
    // The doubled slash goes to the server as it is, not collapsed.
    auto request = FormRequest::create(fake.base() + "/v2/" + "/GetSubjects");
    request->setPostValue("UserID", "1");
    request->startAsynchronous();
    ASSERT_TRUE(waitFor(request));
    EXPECT_EQ(request->responseStatusCode(), 200);
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].path, "/v2//GetSubjects");
}

TEST_F(FormRequestTest, TagAndUserInfoTellRequestsApartInASharedHandler) {
    fake.on("/v2/List", FakeServer::json({{"which", "list"}}));
    fake.on("/v2/Detail", FakeServer::json({{"which", "detail"}}));
    struct Screen : FormRequestDelegate {
        std::map<int, std::string> replies;
        std::map<int, int> rows;
        void requestFinished(FormRequest& r) override {
            // One handler serves both requests and tells by the tag which one answered.
            switch (r.tag()) {
            case 102:
            case 103:
                replies[r.tag()] = json::text(*json::parse(r.responseString()), "which");
                // intValue reads the row whether it was stored as a number (4) or as text ("9").
                rows[r.tag()] = json::intValue(r.userInfo(), "row");
                break;
            default:
                break;
            }
        }
    };
    auto screen = std::make_shared<Screen>();
    auto list = FormRequest::create(url("/v2/List"));
    list->setTag(102);
    list->setUserInfo({{"row", 4}});
    list->setDelegate(screen);
    auto detail = FormRequest::create(url("/v2/Detail"));
    detail->setTag(103);
    detail->setUserInfo({{"row", "9"}});
    detail->setDelegate(screen);
    list->startAsynchronous();
    detail->startAsynchronous();
    ASSERT_TRUE(app.runUntil([&] { return list->isComplete() && detail->isComplete(); }));
    EXPECT_EQ(screen->replies, (std::map<int, std::string>{{102, "list"}, {103, "detail"}}));
    EXPECT_EQ(screen->rows, (std::map<int, int>{{102, 4}, {103, 9}}));
}

TEST_F(FormRequestTest, ASynchronousRequestBlocksItsWorkerThreadAndCallsNoHandler) {
    fake.on("/Upload/ExistFile", FakeServer::json({{"status", 0}}));
    auto request = FormRequest::create(url("/Upload/ExistFile"));
    request->setPostValue("filekey", "d41d8cd98f00b204e9800998ecf8427e");
    request->setShouldAttemptPersistentConnection(false);
    std::atomic<int> handlerCalls{0};
    request->onFinished = [&](FormRequest&) { ++handlerCalls; };
    request->onFailed = [&](FormRequest&) { ++handlerCalls; };
    bool completeOnReturn = false;
    // The main loop is not served while the worker waits: the request needs no main-thread hop.
    std::thread worker([&] {
        request->startSynchronous();
        // Already complete when startSynchronous returns.
        completeOnReturn = request->isComplete();
    });
    worker.join();
    EXPECT_TRUE(completeOnReturn);
    EXPECT_FALSE(request->failed());
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(json::intValue(*json::parse(request->responseString()), "status"), 0);
    EXPECT_EQ(fake.lastRequest("/Upload/ExistFile")->field("filekey"), "d41d8cd98f00b204e9800998ecf8427e");
    app.runLoop().runUntilIdle();
    // A synchronous request calls neither handler, even once the main loop has run.
    EXPECT_EQ(handlerCalls, 0);

    auto failing = FormRequest::create(url("/gone"));
    // The route is set after the request is made but before it starts, which is when it is looked
    // up.
    fake.on("/gone", FakeServer::Fault::DropConnection);
    std::thread second([&] { failing->startSynchronous(); });
    second.join();
    EXPECT_TRUE(failing->failed());
    // A synchronous request fails with the same short wording as an asynchronous one.
    EXPECT_EQ(failing->error(), "The network connection was lost.");
}

TEST_F(FormRequestTest, PersistentConnectionsAreReusedUnlessTurnedOff) {
    fake.on("/v2/Ping", FakeServer::json({{"state", "1"}}));
    auto send = [&](bool persistent) {
        auto request = FormRequest::create(url("/v2/Ping"));
        request->setShouldAttemptPersistentConnection(persistent);
        request->startAsynchronous();
        EXPECT_TRUE(waitFor(request));
        return fake.requests().back().remotePort;
    };
    // The client's remote port shows whether a connection was taken up again.
    const int first = send(true);
    EXPECT_EQ(send(true), first);
    EXPECT_NE(fake.requests().back().header("Connection"), "close");
    // Without a persistent connection: a fresh one, announced as closing, and not taken up again.
    const int fresh = send(false);
    // A non-persistent request does not reuse the open persistent connection.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fake.requests().back().header("Connection"), "close");
    // Two non-persistent requests each open a connection of their own.
    EXPECT_NE(send(false), fresh);
    EXPECT_EQ(fake.requests().back().header("Connection"), "close");
    // A persistent request after those opens a new connection, which the next persistent request
    // reuses.
    const int after = send(true);
    EXPECT_NE(after, fresh);
    EXPECT_EQ(send(true), after);
}

// The worker tells requests apart by id: cancelling one of two requests to the same address leaves the
// other running.
TEST_F(FormRequestTest, CancellingOneOfTwoRequestsToTheSameAddressLeavesTheOther) {
    // Delayed 0.3 seconds so that both are still running when one is cancelled.
    fake.on("/v2/Ping", FakeServer::delayed(0.3, FakeServer::json({{"state", "1"}})));
    auto kept = FormRequest::create(url("/v2/Ping"));
    auto dropped = FormRequest::create(url("/v2/Ping"));
    EXPECT_NE(kept->id(), dropped->id());
    int keptCalls = 0;
    int droppedCalls = 0;
    kept->onFinished = [&](FormRequest&) { ++keptCalls; };
    dropped->onFinished = [&](FormRequest&) { ++droppedCalls; };
    dropped->onFailed = [&](FormRequest&) { ++droppedCalls; };
    kept->startAsynchronous();
    dropped->startAsynchronous();
    // Both have reached the server before the cancel.
    ASSERT_TRUE(fake.waitForRequests(2));
    dropped->cancel();
    ASSERT_TRUE(waitFor(kept));
    EXPECT_FALSE(kept->failed()) << kept->error();
    EXPECT_EQ(keptCalls, 1);
    app.runLoop().runUntilIdle();
    EXPECT_EQ(droppedCalls, 0);
    // The cancelled one does not complete, though the server answered it.
    EXPECT_FALSE(dropped->isComplete());
}

// A cancel that reaches the worker after its request has ended must not stop a later request, even one
// made at the very address the ended request had.
TEST_F(FormRequestTest, ALateCancelStopsNoLaterRequest) {
    fake.on("/v2/Ping", FakeServer::json({{"state", "1"}}));
    HttpWorkerTestApi worker(*HttpWorker::of(app.context()));
    auto first = FormRequest::create(url("/v2/Ping"));
    first->startAsynchronous();
    ASSERT_TRUE(waitFor(first));
    // The finished request's address, kept only to compare with the next one's.
    const void* address = first.get();

    // The cancel and the next start reach the worker together.
    worker.hold();
    first->cancel();
    // Frees the first request so that the next one may be made at the same address.
    first.reset();
    auto second = FormRequest::create(url("/v2/Ping"));
    const bool sameAddress = second.get() == address;
    bool finished = false;
    second->onFinished = [&](FormRequest&) { finished = true; };
    second->startAsynchronous();
    worker.release();
    // The check means something only when the address is reused; otherwise the test is skipped.
    if (!sameAddress)
        GTEST_SKIP() << "the new request was not made at the old one's address";
    ASSERT_TRUE(app.runUntil([&] { return finished; }));
    EXPECT_FALSE(second->failed());
}

TEST_F(FormRequestTest, AHandlerMayDropTheRequestThatCallsIt) {
    fake.on("/v2/List", FakeServer::json({{"state", "1"}}));
    auto request = FormRequest::create(url("/v2/List"));
    bool ran = false;
    // A screen that holds its request and lets go of it in the handler.
    request->onFinished = [&](FormRequest& r) {
        // The handler clears itself and drops the test's only reference to the request while it is
        // still running.
        r.onFinished = nullptr;
        request.reset();
        ran = true;
    };
    request->startAsynchronous();
    ASSERT_TRUE(app.runUntil([&] { return ran; }));
    // The reference was dropped from inside the handler, and the run still ended normally.
    EXPECT_EQ(request, nullptr);
}

// A request is the app's work in flight from its start until its handler has run on the main thread (or,
// cancelled, until it has been let go of there). What is named as pending goes with it: a name left behind
// would be reported as stuck work, and the list would grow for as long as the app runs.
TEST_F(FormRequestTest, ARequestCountsAsWorkInFlightUntilItsHandlerHasRun) {
    fake.on("/v2/Ask", FakeServer::json({{"state", "1"}}));
    fake.on("/v2/Refused", FakeServer::json({{"state", "0"}}, 500));
    auto work = WorkInFlight::of(app.context());
    for (const char* path : {"/v2/Ask", "/v2/Refused"}) {
        SCOPED_TRACE(path);
        int inFlightInTheHandler = -1;
        std::vector<std::string> pendingInTheHandler;
        auto answered = FormRequest::create(url(path));
        // One handler for both answers, so the 500 reply, which finishes as any status does, is
        // checked the same way as the success.
        answered->onFinished = answered->onFailed = [&](FormRequest&) {
            inFlightInTheHandler = work->count();
            pendingInTheHandler = work->pending();
        };
        answered->startAsynchronous();
        // Counted from the start, before any reply, and named by its URL.
        EXPECT_EQ(work->count(), 1);
        EXPECT_THAT(work->pending(), ElementsAre(url(path)));
        ASSERT_TRUE(waitFor(answered));
        // Still counted, and still named, while its own handler runs.
        EXPECT_EQ(inFlightInTheHandler, 1);
        EXPECT_THAT(pendingInTheHandler, ElementsAre(url(path)));
        // Gone from the count and from the list once the handler has returned.
        EXPECT_EQ(work->count(), 0);
        EXPECT_THAT(work->pending(), IsEmpty());
    }

    fake.on("/v2/Slow", FakeServer::delayed(30, FakeServer::json({{"state", "1"}})));
    auto cancelled = FormRequest::create(url("/v2/Slow"));
    cancelled->startAsynchronous();
    // Three requests in all have reached the server, this slow one the last.
    ASSERT_TRUE(fake.waitForRequests(3));
    EXPECT_EQ(work->count(), 1);
    EXPECT_THAT(work->pending(), ElementsAre(url("/v2/Slow")));
    cancelled->cancel();
    // A cancelled request stops being counted once the main loop has let go of it, long before the
    // 30-second reply.
    ASSERT_TRUE(app.runUntil([&] { return work->count() == 0; }));
    EXPECT_THAT(work->pending(), IsEmpty());
}

} // namespace
} // namespace platform
