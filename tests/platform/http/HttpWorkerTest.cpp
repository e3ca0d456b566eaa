#include "platform/http/HttpWorker.h"

#include "platform/http/FormRequest.h"
#include "tests/platform/http/HttpFixture.h"
#include "tests/support/KernelThreads.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace platform {
namespace {

class HttpWorkerTest : public HttpFixture {};

// Each request wakes the worker out of its wait. Once their outcomes are in, the worker must go back to
// sleep: one that turns again at once (a wake-up it never cleared) costs a core for as long as the app runs.
// The worker is watched through the kernel's account of its thread, as a CPU count: it passes once it is
// seen asleep, and fails once it has burnt a CPU second since the last outcome, far more than anything a
// sleeping worker does on any machine.
TEST_F(HttpWorkerTest, AnIdleWorkerSleepsUntilItIsWokenAgain) {
    fake.on("/v2/Ask", FakeServer::json({{"state", "1"}}));
    for (int i = 0; i < 3; ++i) {
        auto request = FormRequest::create(url("/v2/Ask"));
        request->startAsynchronous();
        ASSERT_TRUE(waitFor(request));
        ASSERT_TRUE(request->error().empty()) << request->error();
    }
    const auto workers = KernelThreads::named("hq-http");
    ASSERT_EQ(workers.size(), 1u);
    const auto atRest = KernelThreads::of(workers.front());
    ASSERT_TRUE(atRest);

    std::optional<KernelThreads::State> now;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2); // against a hang only
    do {
        std::this_thread::yield();
        now = KernelThreads::of(workers.front());
        ASSERT_TRUE(now);
    } while (now->state != 'S' && now->cpuSeconds - atRest->cpuSeconds < 1.0 &&
             std::chrono::steady_clock::now() < limit);
    EXPECT_EQ(now->state, 'S') << "the idle worker is not asleep after " << now->cpuSeconds - atRest->cpuSeconds
                               << " s of CPU";
}

// What the worker's thread cost, from the kernel's account, while `during` ran.
struct Spent {
    double wall = 0;
    double cpu = 0;
    long sleeps = 0;
};

template <class During> std::optional<Spent> workerSpent(During&& during) {
    const auto workers = KernelThreads::named("hq-http");
    if (workers.size() != 1)
        return std::nullopt;
    const auto before = KernelThreads::of(workers.front());
    const auto start = std::chrono::steady_clock::now();
    during();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto after = KernelThreads::of(workers.front());
    if (!before || !after)
        return std::nullopt;
    std::printf("the worker over %.2f s: %.2f CPU-s, %ld sleeps\n", wall, after->cpuSeconds - before->cpuSeconds,
                after->sleeps - before->sleeps);
    return Spent{wall, after->cpuSeconds - before->cpuSeconds, after->sleeps - before->sleeps};
}

// A worker that turns without waiting costs a core; one that wakes every few milliseconds costs little CPU
// but goes to sleep hundreds of times a second. The two tests below watch the worker's thread through the
// kernel's account while a reply comes in 10 pieces a fifth of a second apart (real time, about two
// seconds), and bound its CPU to a tenth of that time, far above what a sleeping worker uses under any
// sanitizer, and how often it went to sleep.
class HttpWorkerCostTest : public HttpWorkerTest {
protected:
    static constexpr int kPieces = 10;
    HttpWorkerCostTest() {
        fake.on("/slow", FakeServer::trickled(FakeServer::text(content, "application/octet-stream"), kPieces, 0.2));
        fake.on("/v2/Ask", FakeServer::json({{"state", "1"}}));
        auto ask = FormRequest::create(url("/v2/Ask"));
        ask->startAsynchronous();
        EXPECT_TRUE(waitFor(ask)); // the worker is there
    }
    const std::string content = bytes(kPieces * 100, 3);
};

// While a transfer runs, the worker sleeps between the pieces of its reply, also after another request
// has woken it (a wake-up it did not clear while a transfer runs would keep it turning): a few sleeps for
// each piece and each second.
TEST_F(HttpWorkerCostTest, AWorkerSleepsBetweenThePiecesOfASlowTransfer) {
    auto slow = FormRequest::create(url("/slow"));
    const auto spent = workerSpent([&] {
        slow->startAsynchronous();
        ASSERT_TRUE(fake.waitForRequests(2));
        auto again = FormRequest::create(url("/v2/Ask"));
        again->startAsynchronous();
        ASSERT_TRUE(waitFor(again));
        ASSERT_TRUE(waitFor(slow));
    });
    ASSERT_TRUE(spent);
    ASSERT_FALSE(slow->failed()) << slow->error();
    ASSERT_TRUE(slow->responseData() == content);
    EXPECT_LE(spent->cpu, spent->wall / 10) << "the worker turned without sleeping";
    EXPECT_LE(spent->sleeps, 4 * kPieces + 4 * std::lround(spent->wall) + 10)
        << "the worker woke far more often than its reply moved";
}

// With nothing to do, the worker sleeps on while the same slow reply goes to a client of its own.
TEST_F(HttpWorkerCostTest, AnIdleWorkerSleepsThrough) {
    const auto spent = workerSpent([&] {
        httplib::Client other("127.0.0.1", fake.port());
        const auto reply = other.Get("/slow");
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->body == content);
    });
    ASSERT_TRUE(spent);
    EXPECT_LE(spent->cpu, spent->wall / 10) << "the idle worker turned without sleeping";
    EXPECT_LE(spent->sleeps, 5) << "the idle worker woke with nothing to do";
}

} // namespace
} // namespace platform
