#include "platform/http/HttpWorker.h"

#include "platform/http/FormRequest.h"
#include "tests/platform/http/HttpFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {

class HttpWorkerTest : public HttpFixture {};

// A thread of this process as the kernel reports it.
struct ThreadState {
    char state = '?';      // 'R' running or runnable, 'S' asleep in a wait, ...
    double cpuSeconds = 0; // user and system
};

std::optional<ThreadState> threadState(const std::string& tid) {
    std::ifstream in("/proc/self/task/" + tid + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The name in parentheses may hold blanks: the fields are counted after it.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    ThreadState out;
    std::string skipped;
    fields >> out.state;
    for (int field = 4; field <= 13; ++field)
        fields >> skipped;
    long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    out.cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    return out;
}

// The ids of this process's threads named `name`.
std::vector<std::string> threadsNamed(const std::string& name) {
    std::vector<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        if (std::getline(comm, taskName) && taskName == name)
            ids.push_back(task.path().filename().string());
    }
    return ids;
}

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
    const auto workers = threadsNamed("hq-http");
    ASSERT_EQ(workers.size(), 1u);
    const auto atRest = threadState(workers.front());
    ASSERT_TRUE(atRest);

    std::optional<ThreadState> now;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2); // against a hang only
    do {
        std::this_thread::yield();
        now = threadState(workers.front());
        ASSERT_TRUE(now);
    } while (now->state != 'S' && now->cpuSeconds - atRest->cpuSeconds < 1.0 &&
             std::chrono::steady_clock::now() < limit);
    EXPECT_EQ(now->state, 'S') << "the idle worker is not asleep after " << now->cpuSeconds - atRest->cpuSeconds
                               << " s of CPU";
}

} // namespace
} // namespace platform
