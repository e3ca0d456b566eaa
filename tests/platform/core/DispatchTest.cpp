#include "platform/core/Dispatch.h"

#include "platform/core/Context.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkInFlight.h"

#include "tests/support/HangLimit.h"
#include "tests/support/KernelThreads.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// A fresh context on a manual clock, current for the length of the test.
class MainQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = Context::create({.home = home.path(), .clock = clock, .configFile = {}});
        context->makeCurrent();
    }
    void TearDown() override { context.reset(); }
    RunLoop& loop() { return context->runLoop(); }

    TempDir home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000.0);
    std::shared_ptr<Context> context;
};

TEST_F(MainQueueTest, AsyncRunsOnTheContextsLoopInOrder) {
    std::vector<int> order;
    MainQueue::async([&] { order.push_back(1); });
    MainQueue::async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    loop().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MainQueueTest, AfterRunsWhenTheClockReachesTheDelay) {
    std::vector<double> fired;
    MainQueue::after(2, [&] { fired.push_back(clock->now()); });
    clock->advance(1.5);
    EXPECT_TRUE(fired.empty());
    clock->advance(0.5);
    EXPECT_EQ(fired, (std::vector<double>{1002}));
}

TEST_F(MainQueueTest, WorkFromGlobalQueueComesBackOnTheMainThread) {
    constexpr int kJobs = 64;
    int done = 0;
    std::atomic<int> wrongThread = 0;
    for (int i = 0; i < kJobs; ++i) {
        GlobalQueue::async([&] {
            if (loop().isMainThread())
                ++wrongThread;
            MainQueue::async([&] {
                if (!loop().isMainThread())
                    ++wrongThread;
                ++done;
            });
        });
    }
    EXPECT_TRUE(loop().runUntil([&] { return done == kJobs; }, kHangLimit));
    EXPECT_EQ(wrongThread, 0);
}

// A task posted for the app is its work in flight until the main thread has run what the task sent back,
// whichever queue runs it.
TEST_F(MainQueueTest, ATaskCountsAsWorkInFlightUntilItsResultsHaveRunOnTheMainThread) {
    SerialQueue serial("db");
    const std::pair<const char*, std::function<void(DispatchTask)>> queues[] = {
        {"global queue", [](DispatchTask task) { GlobalQueue::async(std::move(task)); }},
        {"serial queue", [&serial](DispatchTask task) { serial.async(std::move(task)); }},
        {"detached thread", [](DispatchTask task) { detachThread(std::move(task)); }},
    };
    auto work = WorkInFlight::of(*context);
    for (const auto& [name, post] : queues) {
        SCOPED_TRACE(name);
        std::promise<void> go;
        auto started = go.get_future().share();
        int inFlightWhenTheResultRan = -1;
        bool resultRan = false;
        post([&, started] {
            started.wait();
            MainQueue::async([&] {
                inFlightWhenTheResultRan = work->count();
                resultRan = true;
            });
        });
        EXPECT_EQ(work->count(), 1) << "counted from the post, before it starts";
        go.set_value();
        ASSERT_TRUE(loop().runUntil([&] { return resultRan; }, kHangLimit));
        EXPECT_EQ(inFlightWhenTheResultRan, 1) << "still counted while its result runs";
        ASSERT_TRUE(loop().runUntil([&] { return work->count() == 0; }, kHangLimit));
    }
}

// The app goes while a task's end is still on its main queue: nothing is left counted.
TEST_F(MainQueueTest, WorkStopsCountingWhenTheAppGoesFirst) {
    auto work = WorkInFlight::of(*context);
    {
        SerialQueue serial("db");
        serial.async([] {});
    } // the task has run; its end waits on the main queue
    EXPECT_EQ(work->count(), 1);
    context.reset();
    EXPECT_EQ(work->count(), 0);
}

TEST_F(MainQueueTest, DetachedThreadRunsAndReportsBack) {
    std::thread::id worker;
    bool back = false;
    detachThread([&] {
        const auto id = std::this_thread::get_id();
        MainQueue::async([&, id] {
            worker = id;
            back = true;
        });
    });
    EXPECT_TRUE(loop().runUntil([&] { return back; }, kHangLimit));
    EXPECT_NE(worker, std::this_thread::get_id());
}

// Two apps on one thread, as two tests in a row or a test that makes a second app: work posted under one
// keeps it even when the other is current by the time the work runs, and reports back to its own loop.
class TwoAppsTest : public ::testing::Test {
protected:
    std::shared_ptr<Context> make(TempDir& home) {
        return Context::create({.home = home.path(), .clock = std::make_shared<ManualClock>(1000.0), .configFile = {}});
    }
    TempDir homeA, homeB;
    std::shared_ptr<Context> a = make(homeA);
    std::shared_ptr<Context> b = make(homeB);
    void TearDown() override {
        for (const auto& app : {a, b})
            if (app)
                app->resignCurrent();
    }
};

// What a task saw of its thread while it ran.
struct Seen {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    Context* current = nullptr;
    bool mainThread = true;
    int reports = 0; // on the main thread only
    void record() {
        std::lock_guard lock(mutex);
        current = Context::hasCurrent() ? &Context::current() : nullptr;
        mainThread = isMainThread();
        MainQueue::async([this] { ++reports; });
        done = true;
        cv.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, kHangLimit, [&] { return done; });
    }
};

TEST_F(TwoAppsTest, ATaskKeepsTheAppItWasPostedFor) {
    struct Way {
        const char* name;
        std::function<void(DispatchTask)> post;
    };
    SerialQueue serial("db");
    const Way ways[] = {
        {"global queue", [](DispatchTask task) { GlobalQueue::async(std::move(task)); }},
        {"serial queue", [&](DispatchTask task) { serial.async(std::move(task)); }},
        {"detached thread", [](DispatchTask task) { detachThread(std::move(task)); }},
    };
    for (const auto& way : ways) {
        for (auto* poster : {a.get(), b.get()}) {
            auto* other = poster == a.get() ? b.get() : a.get();
            poster->makeCurrent();
            auto seen = std::make_shared<Seen>();
            std::promise<void> go;
            auto ready = go.get_future().share();
            way.post([seen, ready] {
                ready.wait(); // until the other app is current on the posting thread
                seen->record();
            });
            other->makeCurrent();
            go.set_value();
            ASSERT_TRUE(seen->wait()) << way.name;
            EXPECT_EQ(seen->current, poster) << way.name;
            EXPECT_FALSE(seen->mainThread) << way.name;
            // Its report went to the poster's loop, not to the app current here.
            other->runLoop().runUntilIdle();
            EXPECT_EQ(seen->reports, 0) << way.name;
            poster->runLoop().runUntilIdle();
            EXPECT_EQ(seen->reports, 1) << way.name;
        }
    }
    // The posting thread itself is each app's main thread, whichever is current.
    EXPECT_TRUE(isMainThread());
}

TEST_F(TwoAppsTest, ATaskPostedWithNoAppRunsWithNone) {
    ASSERT_FALSE(Context::hasCurrent());
    auto seen = std::make_shared<Seen>();
    std::promise<void> go;
    GlobalQueue::async([seen, ready = go.get_future().share()] {
        ready.wait();
        seen->record();
    });
    a->makeCurrent(); // made current here only after the post
    go.set_value();
    ASSERT_TRUE(seen->wait());
    EXPECT_EQ(seen->current, nullptr);
    EXPECT_FALSE(seen->mainThread); // a worker is never a main thread
}

// An app that has ended takes along the work it posted that had not started: such a task never runs (it
// would work in a home that is being removed), and what it captured goes.
TEST_F(TwoAppsTest, ATaskWhoseAppEndedBeforeItStartedIsDropped) {
    SerialQueue serial("db");
    std::promise<void> go;
    serial.async([ready = go.get_future().share()] { ready.wait(); }); // posted for no app: holds the queue
    a->makeCurrent();
    std::atomic<bool> ran = false;
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    serial.async([&ran, captured = std::move(captured)] { ran = true; });
    a->resignCurrent();
    const auto tornDown = a->tornDown();
    a.reset();
    EXPECT_EQ(tornDown.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "nothing held the app";
    go.set_value();
    serial.sync([] {}); // after what was queued
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TwoAppsTest, AHandleReachesItsAppFromAnyThread) {
    a->makeCurrent();
    const auto handle = MainQueue::Handle::current();
    b->makeCurrent();
    EXPECT_TRUE(handle.isMainThread());
    std::vector<std::string> order;
    handle.runOrPost([&] { order.push_back("at once"); });
    EXPECT_EQ(order, (std::vector<std::string>{"at once"}));

    bool mainThere = true;
    std::thread([&] {
        mainThere = handle.isMainThread();
        handle.runOrPost([&] { order.push_back("posted"); });
    }).join();
    EXPECT_FALSE(mainThere);
    b->runLoop().runUntilIdle();
    EXPECT_EQ(order.size(), 1u);
    a->runLoop().runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"at once", "posted"}));

    // Once its app has gone, a handle drops what it is given.
    b->makeCurrent();
    const auto gone = MainQueue::Handle::current();
    b->resignCurrent();
    b.reset();
    gone.async([] { FAIL(); });
    gone.runOrPost([] { FAIL(); });
    EXPECT_FALSE(gone.isMainThread());
}

TEST(MainQueueWithoutContextTest, PostsAreDroppedNotCrashed) {
    ASSERT_FALSE(Context::hasCurrent());
    MainQueue::async([] { FAIL(); });
    MainQueue::after(1, [] { FAIL(); });
}

// The pool runs tasks side by side: two tasks that each wait for the other finish only then.
TEST(GlobalQueueTest, RunsTasksConcurrently) {
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    int met = 0;
    auto meet = [&] {
        std::unique_lock lock(mutex);
        ++arrived;
        cv.notify_all();
        if (cv.wait_for(lock, kHangLimit, [&] { return arrived == 2; }))
            ++met;
        cv.notify_all();
    };
    GlobalQueue::async(meet);
    GlobalQueue::async(meet);
    std::unique_lock lock(mutex);
    cv.wait_for(lock, 2 * kHangLimit, [&] { return met == 2; });
    EXPECT_EQ(met, 2);
}

// Looks again whenever the calling thread gets its turn, until `settled` holds (false at the hang limit).
template <class Settled> bool settle(Settled settled) {
    const auto limit = std::chrono::steady_clock::now() + kHangLimit;
    while (!settled()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(SerialQueueTest, RunsTasksOneAtATimeInOrder) {
    SerialQueue queue("db");
    EXPECT_EQ(queue.label(), "db");
    std::vector<int> order; // touched only on the queue's thread until sync returns
    std::atomic<int> running = 0;
    bool overlapped = false;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            overlapped = overlapped || running.fetch_add(1) != 0;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueueTest, SyncFromItsOwnThreadRunsInline) {
    SerialQueue queue("db");
    std::vector<std::string> order;
    queue.sync([&] {
        order.push_back("outer start");
        queue.sync([&] { order.push_back("inner"); });
        order.push_back("outer end");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner", "outer end"}));
}

TEST(SerialQueueTest, SyncOnAnIdleQueueRunsOnTheCallingThread) {
    SerialQueue queue("db");
    std::thread::id ranOn;
    queue.sync([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Callers on several threads mixing sync and async: the tasks never overlap, whether a sync runs on its
// caller's thread or behind others on the queue's, and each caller's tasks run in the order it gave them.
TEST(SerialQueueTest, SyncAndAsyncFromManyThreadsNeverOverlap) {
    SerialQueue queue("db");
    constexpr int kCallers = 4;
    constexpr int kTasks = 300;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::vector<std::vector<int>> ran(kCallers); // touched only by the queue's tasks
    auto task = [&](int caller, int i) {
        return [&, caller, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            ran[caller].push_back(i);
            // Room for another task to start, were that allowed: the task runs on until every other
            // thread has settled in a wait, or another task has started.
            EXPECT_TRUE(settle([&] { return running.load() != 1 || KernelThreads::othersAsleep(); }));
            running.fetch_sub(1);
        };
    };
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int i = 0; i < kTasks; ++i) {
                if (i % 3 == 0)
                    queue.sync(task(c, i));
                else
                    queue.async(task(c, i));
            }
        });
    for (auto& caller : callers)
        caller.join();
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    for (int c = 0; c < kCallers; ++c) {
        ASSERT_EQ(ran[c].size(), std::size_t(kTasks)) << "caller " << c;
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(ran[c][i], i) << "caller " << c;
    }
}

// A task posted while a sync task runs on its caller's thread waits for it, though the queue's own
// thread is idle.
TEST(SerialQueueTest, AsyncPostedDuringASyncTaskWaitsForIt) {
    SerialQueue queue("db");
    std::atomic<bool> laterStarted = false;
    bool overlapped = false;
    queue.sync([&] {
        queue.async([&] { laterStarted = true; }); // starts the queue's thread
        // Until that thread has taken the task up, were it allowed to, or settled in a wait.
        EXPECT_TRUE(settle([&] { return laterStarted || KernelThreads::othersAsleep(); }));
        overlapped = laterStarted;
    });
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(laterStarted);
}

TEST(SerialQueueTest, SyncWaitsForEarlierTasksAndHandsBackExceptions) {
    SerialQueue queue("db");
    std::vector<int> order;
    queue.async([&] { order.push_back(1); });
    queue.sync([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    queue.sync([&] { order.push_back(3); }); // the queue still serves
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueueTest, DestructionRunsWhatIsQueued) {
    std::vector<int> order;
    {
        SerialQueue queue("db");
        for (int i = 0; i < 50; ++i)
            queue.async([&order, &queue, i] {
                order.push_back(i);
                if (i == 49)
                    queue.async([&order] { order.push_back(50); }); // queued while going away
            });
    }
    ASSERT_EQ(order.size(), 51u);
    EXPECT_EQ(order.back(), 50);
}

// A sync task running on its caller's thread may destroy the queue while another task waits: that one
// still runs, after it.
TEST(SerialQueueTest, OwnerReleasedFromASyncTaskWithATaskQueued) {
    auto queue = std::make_unique<SerialQueue>("owner");
    std::vector<std::string> order; // the queue's tasks never overlap
    std::promise<void> ranAfter;
    auto after = ranAfter.get_future();
    queue->sync([&] {
        queue->async([&] {
            order.push_back("queued");
            ranAfter.set_value();
        });
        queue.reset();
        order.push_back("sync");
    });
    ASSERT_EQ(after.wait_for(kHangLimit), std::future_status::ready);
    EXPECT_EQ(order, (std::vector<std::string>{"sync", "queued"}));
}

// The queue's owner may lose its last reference inside one of the queue's tasks.
TEST(SerialQueueTest, OwnerReleasedFromTheQueuesOwnTask) {
    struct Owner {
        SerialQueue queue{"owner"};
    };
    // Shared with the queue's thread, which finishes after the queue object has gone.
    struct Progress {
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
        bool ranAfter = false;
    };
    auto progress = std::make_shared<Progress>();
    std::promise<void> go;
    auto ready = go.get_future().share();
    auto owner = std::make_shared<Owner>();
    owner->queue.async([keep = owner, ready, progress]() mutable {
        ready.wait(); // until the test has let go, so this is the last reference
        keep.reset(); // the queue is destroyed here, on its own thread
        std::lock_guard lock(progress->mutex);
        progress->released = true;
        progress->cv.notify_all();
    });
    owner->queue.async([progress] {
        std::lock_guard lock(progress->mutex);
        progress->ranAfter = true;
        progress->cv.notify_all();
    });
    owner.reset();
    go.set_value();
    std::unique_lock lock(progress->mutex);
    progress->cv.wait_for(lock, kHangLimit, [&] { return progress->released && progress->ranAfter; });
    EXPECT_TRUE(progress->released);
    EXPECT_TRUE(progress->ranAfter);
}

} // namespace
} // namespace platform
