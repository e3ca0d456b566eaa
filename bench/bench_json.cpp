// What reading a reply costs. platform::json::parse, the depth-limited reader every reply and every stored
// JSON file goes through, reads a list of small objects at 1, 4, 16 and 31 MiB (the last just under the
// reply limit of 32 MiB), in rounds paired with the library's plain parse of the same text, which has no
// limit: the least that reads it. And the teacher's homework list is pulled down with a reply of 1 MiB of
// small rows from the fake server, through the app harness.
//
// Goals: linear, the parse's time per MiB ("wall_ms_per_MiB", "cpu_ms_per_MiB": this thread's CPU) about the
// same at every size; within 1.5 times the plain parse ("vs_plain", the median of the rounds' own ratios);
// the homework list refreshed, its reply read and its rows laid out within a second ("refresh_ms", with the
// process's CPU beside it, the fake server's thread included, as "refresh_cpu_ms").

#include "bench/BenchProcess.h"
#include "bench/HomeworkRow.h"
#include "homework/KWHomeWorkListViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/TableView.h"
#include "tests/support/AppHarness.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

// A row as the lists' replies hold them: a few short texts and numbers.
Json row(int i) {
    return {{"id", std::to_string(500000 + i)},
            {"userid", std::to_string(2001 + i % 40)},
            {"realname", i % 2 ? "张小明" : "李明"},
            {"time", "2025-11-20 08:00:00"},
            {"state", i % 3 ? "1" : "0"},
            {"num", i % 50},
            {"score", 0.5 * (i % 9)}};
}

// A reply {"state":"1","list":[row, ...]} of about `bytes` bytes.
std::string replyOf(std::size_t bytes) {
    const std::size_t perRow = row(0).dump().size() + 1;
    Json list = Json::array();
    for (std::size_t i = 0; i * perRow < bytes; ++i)
        list.push_back(row(int(i)));
    return Json{{"state", "1"}, {"list", std::move(list)}}.dump();
}

void BM_ParseSmallObjects(benchmark::State& state) {
    const std::string text = replyOf(std::size_t(state.range(0)) << 20);
    const double mib = double(text.size()) / (1 << 20);
    std::vector<double> wall, cpu, ratios;
    bool plainFirst = false;
    for (auto _ : state) {
        double ownWall = 0, ownCpu = 0, plainWall = 0;
        const auto own = [&] {
            const auto start = Clock::now();
            const double cpuStart = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            auto value = platform::json::parse(text);
            ownCpu = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
            ownWall = std::chrono::duration<double>(Clock::now() - start).count();
            if (!value)
                state.SkipWithError("the reply did not parse");
            benchmark::DoNotOptimize(value);
        };
        const auto plain = [&] {
            const auto start = Clock::now();
            Json value = Json::parse(text);
            plainWall = std::chrono::duration<double>(Clock::now() - start).count();
            benchmark::DoNotOptimize(value);
        };
        if (plainFirst) {
            plain();
            own();
        } else {
            own();
            plain();
        }
        plainFirst = !plainFirst;
        wall.push_back(ownWall);
        cpu.push_back(ownCpu);
        ratios.push_back(ownWall / plainWall);
    }
    state.counters["reply_MiB"] = mib;
    state.counters["wall_ms_per_MiB"] = bench::median(wall) * 1e3 / mib;
    state.counters["cpu_ms_per_MiB"] = bench::median(cpu) * 1e3 / mib;
    state.counters["vs_plain"] = bench::median(ratios);
}
BENCHMARK(BM_ParseSmallObjects)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(31)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The teacher's homework list pulled down (a refresh) with 1 MiB of homework rows as the first page's
// reply: the time from letting go until the list holds them all, laid out as a person sees it (the manual
// clock moved on to the pull's end, which reloads the list).
void BM_HomeworkOf1MiBOfSmallRows(benchmark::State& state) {
    AppHarness h;
    h.server().setCompresses(false);
    Json tasks = Json::array();
    std::size_t bytes = 0;
    while (bytes < (std::size_t{1} << 20)) {
        const int i = int(tasks.size());
        tasks.push_back(homeworkRow(90000 - i, i % 3 ? "朗读课文第三段。" : "完成练习册第12页。"));
        bytes += tasks.back().dump().size() + 1;
    }
    const int rows = int(tasks.size());
    const FakeServer::Reply page = FakeServer::json({{"state", "1"}, {"tasks", std::move(tasks)}});
    h.server().on("/v2/GetMyTasks", page);
    auto tab = [] { return std::dynamic_pointer_cast<KWHomeWorkListViewController>(AppHarness::tabRoot(1)); };
    // The reply handled, and the list reloaded as the pull ends a while after its request.
    auto shown = [&] {
        return h.app().runUntil(
                   [&] {
                       auto screen = tab();
                       return screen && screen->isViewLoaded() && !screen->isWaitingForReplies();
                   },
                   std::chrono::minutes(10)) &&
               h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds) &&
               tab()->taskTableView()->numberOfRowsInSection(0) == rows;
    };
    if (!h.loginAs(AppHarness::User::Teacher) || !h.screen().tapTab(1) || !shown()) {
        state.SkipWithError("the homework tab did not open");
        return;
    }
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!tab()->taskTableView()->simulatePull(platform::ScrollEdge::Top) || !shown()) {
            state.SkipWithError("the list did not show");
            return;
        }
        h.screen().visibleViews();
        cpu.push_back(bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["reply_MiB"] = double(page.body.size()) / (1 << 20);
    state.counters["rows"] = rows;
    state.counters["refresh_ms"] = bench::median(wall) * 1e3;
    state.counters["refresh_cpu_ms"] = bench::median(cpu) * 1e3;
}
BENCHMARK(BM_HomeworkOf1MiBOfSmallRows)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
