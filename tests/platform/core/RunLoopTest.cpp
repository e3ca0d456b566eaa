/*
 * Tests a run loop whose clock is shared with the test: posted tasks wait until the loop is served
 * by runUntilIdle, runUntil or run, and then go in the order they were posted. Delayed and
 * repeating calls fire as the manual clock is advanced or set; the tests expect them to run then
 * without any further serving. Handles and scoped timers cancel calls and release what the tasks
 * captured. Worker threads may post and stop, while the tasks themselves run on the loop's own
 * thread.
 */
#include "platform/core/RunLoop.h"

#include "tests/support/HangLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    // The clock starts at 1000 seconds, so a call delayed by d seconds is due at 1000 + d.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000.0);
    RunLoop loop{clock};
    std::vector<std::string> events;

    // Each task records its name in events, and most tests compare that order.
    RunLoop::Task note(std::string what) {
        return [this, what = std::move(what)] { events.push_back(what); };
    }
};

TEST_F(RunLoopTest, PostedTasksRunInOrderIncludingThoseTheyPost) {
    loop.post(note("a"));
    loop.post([this] {
        events.push_back("b");
        // A task posted by a running task goes behind c, which was already queued, and
        // runUntilIdle still reaches it.
        loop.post(note("d"));
    });
    loop.post(note("c"));
    EXPECT_TRUE(events.empty()); // nothing runs until the loop is served
    loop.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(RunLoopTest, DelayedCallsRunInDueOrderAndEqualTimesInOrderScheduled) {
    loop.postDelayed(3, note("3a"));
    loop.postDelayed(1, note("1a"));
    loop.postDelayed(2, note("2"));
    loop.postDelayed(1, note("1b"));
    loop.postDelayed(0, note("0"));
    loop.postDelayed(3, note("3b"));
    // Calls with equal due times keep the order they were scheduled in: 1a, 1b and 1c are all due
    // at 1001.
    loop.postDelayed(1, note("1c"));
    loop.postDelayed(-5, note("negative")); // treated as now
    loop.runUntilIdle();
    // Only the calls due at 1000 (a delay of 0, and the negative one) have run; advancing to 1003
    // brings in the rest.
    EXPECT_EQ(events, (std::vector<std::string>{"0", "negative"}));
    clock->advance(3);
    EXPECT_EQ(events, (std::vector<std::string>{"0", "negative", "1a", "1b", "1c", "2", "3a", "3b"}));
}

TEST_F(RunLoopTest, RunUntilIdleRunsOnlyWhatIsDue) {
    loop.postDelayed(1, note("later"));
    loop.runUntilIdle();
    EXPECT_TRUE(events.empty());
    // A delay of 1 from 1000 leaves the call pending, due at 1001.
    EXPECT_EQ(loop.nextDueTime(), 1001.0);
}

struct RepeatCase {
    double interval;
    int intervals;
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << c.intervals << " x " << c.interval << " s";
}

class RepeatingTimerTest : public RunLoopTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingTimerTest, FiresOncePerIntervalAtEachIntervalsEnd) {
    const auto [interval, intervals] = GetParam();
    std::vector<double> fired;
    auto timer = loop.scheduleRepeating(interval, [&] { fired.push_back(clock->now()); });
    // This stops half an interval short of the last due time. For 600 s × 3, the advance is 1500
    // and the clock reads 2500; the due times are 1600, 2200 and 2800, so two have fired.
    clock->advance(interval * intervals - interval / 2);
    EXPECT_EQ(int(fired.size()), intervals - 1);
    clock->advance(interval / 2);
    ASSERT_EQ(int(fired.size()), intervals);
    for (int i = 0; i < intervals; ++i)
        EXPECT_DOUBLE_EQ(fired[i], 1000.0 + interval * (i + 1));
    EXPECT_TRUE(timer.isValid());
    timer.cancel();
    clock->advance(interval * 10);
    EXPECT_EQ(int(fired.size()), intervals);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RepeatingTimerTest,
                         ::testing::Values(RepeatCase{600, 1}, RepeatCase{600, 3}, RepeatCase{2, 25},
                                           RepeatCase{0.25, 40}),
                         [](const auto& info) {
                             // For example, RepeatCase{0.25, 40} is named "40Times250Ms".
                             return std::to_string(info.param.intervals) + "Times" +
                                    std::to_string(int(info.param.interval * 1000)) + "Ms";
                         });

TEST_F(RunLoopTest, RepeatingTimerThatFellBehindFiresOnceThenKeepsItsSchedule) {
    int fired = 0;
    loop.scheduleRepeating(10, [&] { ++fired; });
    // Setting the clock to 1035 passes 1010, 1020 and 1030 at once. They give a single firing, and
    // the next one stays at 1040 rather than 1045.
    clock->set(1035); // three due times passed unserved
    loop.runUntilIdle();
    EXPECT_EQ(fired, 1);
    clock->advance(4.5);
    EXPECT_EQ(fired, 1);
    clock->advance(0.5); // 1040, on the original schedule
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, CancelledCallsNeverRun) {
    auto oneShot = loop.postDelayed(5, note("one-shot"));
    EXPECT_TRUE(oneShot.isValid());
    oneShot.cancel();
    EXPECT_FALSE(oneShot.isValid());
    // Cancelling the only call leaves nothing due.
    EXPECT_EQ(loop.nextDueTime(), std::nullopt);
    clock->advance(10);
    EXPECT_TRUE(events.empty());
    TimerHandle empty;
    // A default handle refers to no call.
    empty.cancel(); // harmless
    EXPECT_FALSE(empty.isValid());
}

TEST_F(RunLoopTest, OneShotHandleTurnsInvalidOnceRunAndDroppingItDoesNotCancel) {
    TimerHandle kept = loop.postDelayed(1, note("kept"));
    // The returned handle is dropped at once, and the call still runs at 1001.
    loop.postDelayed(1, note("dropped")); // handle dropped at once
    clock->advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"kept", "dropped"}));
    EXPECT_FALSE(kept.isValid());
}

TEST_F(RunLoopTest, RepeatingTimerCancelledFromItsOwnTask) {
    int fired = 0;
    TimerHandle timer;
    timer = loop.scheduleRepeating(1, [&] {
        if (++fired == 3)
            timer.cancel();
    });
    clock->advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(RunLoopTest, CancellingLetsGoOfWhatTheTaskCaptured) {
    auto payload = std::make_shared<int>(1);
    std::weak_ptr<int> watch = payload;
    auto timer = loop.postDelayed(60, [payload] {});
    payload.reset();
    EXPECT_FALSE(watch.expired());
    timer.cancel();
    // Cancelling frees the captured payload at once, well before its due time.
    EXPECT_TRUE(watch.expired());
}

// A timer whose task keeps its owner alive, and whose owner cancels it on destruction: cancelling must
// not hold a lock while the owner goes, or this dead-locks.
TEST_F(RunLoopTest, OwnerCancellingInItsDestructorWhileBeingReleasedByCancel) {
    struct Owner {
        TimerHandle timer;
        ~Owner() { timer.cancel(); }
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    // The task keeps the owner alive. After the reset below, the loop holds the only strong
    // reference.
    owner->timer = loop.postDelayed(5, [owner] {});
    TimerHandle outside = owner->timer;
    owner.reset();
    // This cancel destroys the task, and with it the owner, whose destructor cancels the same call
    // again from inside the cancel.
    outside.cancel();
    EXPECT_TRUE(watch.expired());
}

// The owner's going is all it takes: the tasks capture the owner's counter by plain reference, not weakly,
// and a scoped timer reassigned or moved keeps exactly one call alive.
TEST_F(RunLoopTest, ScopedTimerNeverFiresAfterItsOwnerHasGone) {
    struct Owner {
        int ticks = 0;
        ScopedTimer poll;
        ScopedTimer once;
    };
    int afterDeath = 0;
    auto owner = std::make_unique<Owner>();
    Owner& alive = *owner;
    bool destroyed = false;
    // The tick counts into the owner while it lives; the test sets the destroyed flag after the
    // reset.
    auto tick = [&alive, &destroyed, &afterDeath] {
        if (destroyed)
            ++afterDeath;
        else
            ++alive.ticks;
    };
    owner->poll = ScopedTimer(loop.scheduleRepeating(10, tick));
    owner->once = ScopedTimer(loop.postDelayed(50, tick));
    clock->advance(20);
    // By 1020 the 10-second poll has fired at 1010 and 1020; once is not due until 1050.
    EXPECT_EQ(owner->ticks, 2);
    EXPECT_TRUE(owner->poll.isValid());

    // Moving hands the call over; assigning over a held timer cancels the old one.
    ScopedTimer moved = std::move(owner->poll);
    EXPECT_FALSE(owner->poll.isValid());
    EXPECT_TRUE(moved.isValid());
    owner->poll = std::move(moved);
    owner->poll = ScopedTimer(loop.scheduleRepeating(100, tick)); // the 10-second one is cancelled
    // At 1035 the new poll's first due time is still 1135 and once's is 1050, so the tick count
    // stays at 2.
    clock->advance(15);
    EXPECT_EQ(owner->ticks, 2);

    // Destroying the owner's scoped timers cancels both remaining calls, which the empty
    // nextDueTime confirms.
    owner.reset();
    destroyed = true;
    clock->advance(1000);
    EXPECT_EQ(afterDeath, 0);
    EXPECT_EQ(loop.nextDueTime(), std::nullopt);
}

TEST_F(RunLoopTest, DestroyingTheLoopInvalidatesHandlesAndReleasesTasks) {
    auto payload = std::make_shared<int>(1);
    std::weak_ptr<int> watch = payload;
    TimerHandle timer;
    {
        RunLoop other(clock);
        // The handle outlives the loop it came from.
        timer = other.scheduleRepeating(1, [payload] {});
        payload.reset();
    }
    EXPECT_FALSE(timer.isValid());
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, RunUntilServesPostsFromWorkerThreads) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 250;
    int served = 0; // touched only on this thread
    std::vector<int> lastSeen(kThreads, -1);
    bool inOrder = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                loop.post([&, t, i] {
                    EXPECT_TRUE(loop.isMainThread());
                    // The posts of each thread must arrive in order: post i follows post i - 1.
                    inOrder = inOrder && lastSeen[t] == i - 1;
                    lastSeen[t] = i;
                    ++served;
                });
        });
    }
    // Tasks run on this thread until every post has been served, or the hang limit passes.
    EXPECT_TRUE(loop.runUntil([&] { return served == kThreads * kPosts; }, kHangLimit));
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(inOrder); // each thread's posts keep their order
}

// A predicate watching a worker that never posts (a fake server's request count) is looked at again
// while the loop waits: here the worker only answers once the predicate has been asked twice.
TEST_F(RunLoopTest, RunUntilRechecksAPredicateNobodyPostsFor) {
    std::atomic<int> checks = 0;
    std::atomic<bool> answered = false;
    std::atomic<bool> quit = false;
    std::thread worker([&] {
        // The worker answers only after the predicate has been asked twice.
        while (!quit && checks < 2)
            std::this_thread::yield();
        answered = true;
    });
    const auto limit = kHangLimit;
    const auto start = std::chrono::steady_clock::now();
    const bool held = loop.runUntil(
        [&] {
            ++checks;
            return answered.load();
        },
        limit);
    const auto waited = std::chrono::steady_clock::now() - start;
    quit = true;
    worker.join();
    EXPECT_TRUE(held);
    // Returning well before the limit shows the predicate was asked again during the wait, not
    // only at the end.
    EXPECT_LT(waited, limit / 2); // not merely the last look at the limit
}

TEST_F(RunLoopTest, RunUntilNeverMovesTheManualClock) {
    bool ran = false;
    loop.postDelayed(1, [&] { ran = true; });
    // With no time allowed, the call due at 1001 never becomes due: runUntil does not advance a
    // manual clock.
    EXPECT_FALSE(loop.runUntil([&] { return ran; }, std::chrono::milliseconds(0)));
    EXPECT_EQ(clock->now(), 1000.0);
    // A predicate that already holds succeeds even with a zero limit.
    EXPECT_TRUE(loop.runUntil([] { return true; }, std::chrono::milliseconds(0)));
}

TEST_F(RunLoopTest, RunReturnsAfterStopFromAnotherThread) {
    std::thread worker([&] {
        loop.post(note("from worker"));
        loop.stop();
    });
    loop.run();
    worker.join();
    loop.runUntilIdle(); // the post may have come after the stop
    EXPECT_EQ(events, (std::vector<std::string>{"from worker"}));
}

TEST_F(RunLoopTest, StopInATaskLeavesLaterTasksQueued) {
    loop.post(note("a"));
    loop.post([this] {
        events.push_back("stop");
        // Stopping inside a task ends run after that task, so b stays queued for the next serving.
        loop.stop();
    });
    loop.post(note("b"));
    loop.run();
    EXPECT_EQ(events, (std::vector<std::string>{"a", "stop"}));
    loop.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"a", "stop", "b"}));
}

TEST_F(RunLoopTest, StopBeforeRunMakesRunReturnAtOnceAndIsUsedUp) {
    loop.post(note("ready"));
    loop.stop();
    // A stop made before run is consumed by it: this run returns without serving "ready".
    loop.run();
    EXPECT_TRUE(events.empty());
    loop.post([this] { loop.stop(); });
    loop.run(); // served the queue this time, until the new stop
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
}

TEST(RunLoopSystemClockTest, RunServesDueTimersOnTheWallClock) {
    RunLoop loop(std::make_shared<SystemClock>());
    std::vector<int> order;
    // Although it was scheduled first, this zero-delay call runs after the plain post; the
    // expected order puts posted tasks ahead of timers that are due at the same moment.
    loop.postDelayed(0, [&] {
        order.push_back(2);
        loop.stop();
    });
    loop.post([&] { order.push_back(1); });
    loop.run();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(RunLoopSystemClockTest, MissingClockMeansTheWallClock) {
    // A null clock makes the loop fall back to a SystemClock.
    RunLoop loop(nullptr);
    EXPECT_NE(dynamic_cast<SystemClock*>(&loop.clock()), nullptr);
}

} // namespace
} // namespace platform
