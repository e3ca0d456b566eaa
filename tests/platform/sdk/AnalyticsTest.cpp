/*
 * Checks the analytics log. A start with a non-empty key writes a start line, each later event
 * appends one JSON line stamped with the test clock's time, and nothing is written before a
 * successful start. Tests read the log back through lines(), or as raw text through readFile. They
 * check that the key never appears, that links at the log are not written through, that bad UTF-8
 * does not throw, and that concurrent events stay whole lines.
 */
#include "platform/sdk/Analytics.h"

#include "SdkTestContext.h"
#include "platform/core/Sandbox.h"
#include "tests/support/TempDir.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Analytics;

// Searched for in the raw log text, so the tests rely on it not showing up in other fields by
// chance.
constexpr const char* kKey = "5A1B2C3D4E5F";

class AnalyticsTest : public SdkTestContext {
protected:
    // Fetched anew on each call from Analytics::shared(), so it follows whichever context is
    // current.
    std::shared_ptr<Analytics> analytics() { return Analytics::shared(); }
};

TEST_F(AnalyticsTest, EventsAreAppendedWithClockTimeAfterStart) {
    // The clock moves only through advance(), so each line's time is exact: t0 at start, then t0 +
    // 5, then t0 + 5 + 1.5 = t0 + 6.5.
    const double t0 = app_.clock().now();
    ASSERT_TRUE(analytics()->start(kKey));
    EXPECT_TRUE(analytics()->isStarted());
    app_.clock().advance(5);
    analytics()->event("share");
    app_.clock().advance(1.5);
    analytics()->event("play", {"homework", "第3题"});

    EXPECT_EQ(analytics()->logFile(), app_.context().sandbox().caches() / "analytics.log");
    const auto lines = analytics()->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["type"], "start");
    EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), t0);
    EXPECT_EQ(lines[1]["type"], "event");
    EXPECT_EQ(lines[1]["event"], "share");
    // An event given no arguments is logged with an empty array, not a missing field.
    EXPECT_EQ(lines[1]["args"], platform::Json::array());
    EXPECT_DOUBLE_EQ(lines[1]["time"].get<double>(), t0 + 5);
    EXPECT_EQ(lines[2]["event"], "play");
    EXPECT_EQ(lines[2]["args"], (platform::Json{"homework", "第3题"}));
    EXPECT_DOUBLE_EQ(lines[2]["time"].get<double>(), t0 + 6.5);
}

TEST_F(AnalyticsTest, KeyNeverReachesTheFile) {
    ASSERT_TRUE(analytics()->start(kKey));
    analytics()->event("login", {"teacher"});
    ASSERT_TRUE(analytics()->start(kKey)); // a second start writes a second start line, still without it
    const std::string text = readFile(analytics()->logFile());
    ASSERT_NE(text.find("login"), std::string::npos);
    // Three lines: the first start, login, and the second start.
    EXPECT_EQ(analytics()->lines().size(), 3u);
    EXPECT_EQ(text.find(kKey), std::string::npos);
}

TEST_F(AnalyticsTest, NothingIsRecordedBeforeStartOrWithEmptyKey) {
    analytics()->event("early");
    // An empty key is refused and leaves the log unstarted, so the events before and after it are
    // dropped.
    EXPECT_FALSE(analytics()->start(""));
    EXPECT_FALSE(analytics()->isStarted());
    analytics()->event("still early", {"x"});
    EXPECT_TRUE(analytics()->lines().empty());
    // Dropped events also leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(analytics()->logFile()));
}

// A link planted at the log, a symbolic one or a second name of a file elsewhere: the lines are not
// written, and the file it leads to keeps what it had.
TEST_F(AnalyticsTest, ALinkAtTheLogIsNeverWrittenThrough) {
    const auto target = app_.home() / "not-the-apps";
    std::ofstream(target) << "kept\n";
    const auto log = analytics()->logFile();
    std::filesystem::create_directories(log.parent_path());
    // Symbolic first, then hard. Each round plants its link over the log path, then starts and
    // logs; their results go unchecked, since only the target's content matters.
    for (const PlantedLink kind : {PlantedLink::Symbolic, PlantedLink::Hard}) {
        SCOPED_TRACE(kind == PlantedLink::Hard ? "hard link" : "symbolic link");
        plantLink(kind, target, log);
        analytics()->start(kKey);
        analytics()->event("share");
        EXPECT_EQ(readFile(target), "kept\n");
    }
}

TEST_F(AnalyticsTest, BadUtf8IsWrittenNotThrown) {
    ASSERT_TRUE(analytics()->start(kKey));
    // Invalid bytes sit in both the name and an argument; the event must still be written as a
    // line.
    EXPECT_NO_THROW(analytics()->event(std::string("bad\xff\xfe"), {std::string("\xc3")}));
    const auto lines = analytics()->lines();
    ASSERT_EQ(lines.size(), 2u);
    // Only the valid prefix is checked, since how the bad bytes appear in the line is left open.
    EXPECT_EQ(lines[1]["event"].get<std::string>().substr(0, 3), "bad");
}

TEST_F(AnalyticsTest, ConcurrentEventsEachKeepAWholeLine) {
    ASSERT_TRUE(analytics()->start(kKey));
    // Each thread captures its own copy of the shared pointer, which keeps the instance alive
    // while it logs.
    auto shared = analytics();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([shared, t] {
            for (int i = 0; i < kEach; ++i)
                shared->event("tap", {std::to_string(t), std::string(64, static_cast<char>('a' + t))});
        });
    }
    for (auto& thread : threads)
        thread.join();

    const std::string text = readFile(shared->logFile());
    const auto lines = shared->lines();
    // One start line plus 4 × 200 = 800 events gives 801 lines.
    EXPECT_EQ(lines.size(), 1u + kThreads * kEach);
    // A raw newline count equal to the parsed count shows that no line was split or merged.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), lines.size());
    std::vector<int> perThread(kThreads);
    // Starts at 1 to skip the start line.
    for (std::size_t i = 1; i < lines.size(); ++i)
        ++perThread.at(std::stoi(lines[i]["args"][0].get<std::string>()));
    for (int count : perThread)
        EXPECT_EQ(count, kEach);
}

} // namespace
