#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

class ManualClockTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000.0);
    std::unique_ptr<RunLoop> loop = std::make_unique<RunLoop>(clock);
};

TEST(SystemClockTest, ReadsTheWallClock) {
    const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(SystemClock().now(), wall, 5.0);
}

TEST(ManualClockAloneTest, MovesOnlyWhenTold) {
    ManualClock clock(50.0);
    EXPECT_EQ(clock.now(), 50.0);
    clock.advance(2.5);
    EXPECT_EQ(clock.now(), 52.5);
    clock.advance(-10); // time does not run backwards
    EXPECT_EQ(clock.now(), 52.5);
    clock.set(10.0);
    EXPECT_EQ(clock.now(), 10.0);
}

struct BoundaryCase {
    double delay;
    bool fires;
};

void PrintTo(const BoundaryCase& c, std::ostream* out) {
    *out << "due after " << c.delay << " s";
}

class ManualClockBoundaryTest : public ManualClockTest, public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(ManualClockBoundaryTest, CallDueByTheNewTimeFires) {
    const auto [delay, fires] = GetParam();
    std::vector<double> seen;
    loop->postDelayed(delay, [&] { seen.push_back(clock->now()); });
    clock->advance(600);
    if (fires) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], 1000.0 + delay); // the task sees its own due time
    } else {
        EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(clock->now(), 1600.0);
}

INSTANTIATE_TEST_SUITE_P(Delays, ManualClockBoundaryTest,
                         ::testing::Values(BoundaryCase{0, true}, BoundaryCase{599.5, true}, BoundaryCase{600, true},
                                           BoundaryCase{600.5, false}, BoundaryCase{601, false}),
                         [](const auto& info) {
                             return "DueAfter" + std::to_string(int(info.param.delay * 10)) + "Tenths";
                         });

TEST_F(ManualClockTest, FiresInDueOrderEachAtItsOwnTimeWithItsPostsBeforeTheNext) {
    std::vector<std::string> events;
    auto note = [&](const std::string& what) { events.push_back(what + "@" + std::to_string(int(clock->now()))); };
    loop->postDelayed(3, [&] { note("c"); });
    loop->postDelayed(1, [&] {
        note("a");
        loop->post([&] { note("a-post"); });
    });
    loop->postDelayed(2, [&] { note("b"); });
    clock->advance(5);
    EXPECT_EQ(events, (std::vector<std::string>{"a@1001", "a-post@1001", "b@1002", "c@1003"}));
    EXPECT_EQ(clock->now(), 1005.0);
}

TEST_F(ManualClockTest, CallsScheduledDuringAdvanceFireWhenTheyFallInsideTheWindow) {
    std::vector<double> fired;
    loop->postDelayed(4, [&] {
        fired.push_back(clock->now());
        loop->postDelayed(6, [&] { fired.push_back(clock->now()); });   // 1010: inside
        loop->postDelayed(6.5, [&] { fired.push_back(clock->now()); }); // 1010.5: outside
    });
    clock->advance(10);
    EXPECT_EQ(fired, (std::vector<double>{1004, 1010}));
    clock->advance(0.5);
    EXPECT_EQ(fired, (std::vector<double>{1004, 1010, 1010.5}));
}

TEST_F(ManualClockTest, RunsTasksAlreadyPostedAndThosePostedAtTheEnd) {
    int ran = 0;
    loop->post([&] { ++ran; });
    clock->advance(0);
    EXPECT_EQ(ran, 1);
}

TEST(ManualClockStepsTest, FractionalStepsAddUpToTheDueTime) {
    // At today's time a double's step is about 0.24 microseconds: summing 0.1 in doubles drifts.
    auto clock = std::make_shared<ManualClock>();
    RunLoop loop(clock);
    int oneShot = 0;
    int repeats = 0;
    clock->advance(0.3);
    loop.postDelayed(0.7, [&] { ++oneShot; });
    loop.scheduleRepeating(0.1, [&] { ++repeats; });
    for (int i = 0; i < 7; ++i)
        clock->advance(0.1);
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeats, 7);
    for (int i = 0; i < 993; ++i)
        clock->advance(0.1);
    EXPECT_EQ(repeats, 1000);
    clock->advance(0.099);
    EXPECT_EQ(repeats, 1000);
    clock->advance(0.001);
    EXPECT_EQ(repeats, 1001);
}

TEST_F(ManualClockTest, SetMovesTimeWithoutRunningAnything) {
    int ran = 0;
    loop->postDelayed(5, [&] { ++ran; });
    clock->set(2000);
    EXPECT_EQ(ran, 0);
    loop->runUntilIdle();
    EXPECT_EQ(ran, 1);
}

TEST_F(ManualClockTest, AClockOutlivingItsLoopJustMoves) {
    int ran = 0;
    loop->postDelayed(1, [&] { ++ran; });
    loop.reset();
    clock->advance(5);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(clock->now(), 1005.0);
}

TEST_F(ManualClockTest, ALaterLoopOverTheSameClockTakesOver) {
    auto second = std::make_unique<RunLoop>(clock);
    int first = 0, other = 0;
    loop->postDelayed(1, [&] { ++first; });
    second->postDelayed(1, [&] { ++other; });
    loop.reset(); // must not detach the second loop
    clock->advance(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(other, 1);
}

} // namespace
} // namespace platform
