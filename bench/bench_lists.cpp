// What a long list costs: the peak memory of the class-circle feed showing 10,000 posts of one reply next to
// the same feed empty, and one pull-up (the next page, its reply handled, the footer's follow-up) of the
// homework list at 40 and at 1,000 rows.
//
// Goals: the 10,000-post feed within 60 MiB of peak memory above the empty feed ("above_empty_MiB"); a
// pull-up at 1,000 rows within 1.5 times one at 40 ("vs_40_rows").
//
// Each feed is measured in a child process of its own (the peak resident size only grows), forked before
// this process starts any thread; the reply's text is made before the fork, so both children hold it alike.

#include "circle/NRClassesViewController.h"
#include "circle/NRTrendTableView.h"
#include "homework/KWHomeWorkListViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/TableView.h"
#include "tests/support/AppHarness.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

constexpr int kFeedPosts = 10000;

Json post(int i) {
    static const std::string sentence = "今天下午的班会课上，同学们分享了春游的照片和感想。";
    std::string content;
    for (int k = 0; k <= i % 3; ++k)
        content += sentence;
    Json files = Json::array();
    for (int k = 0; k < i % 4; ++k)
        files.push_back({{"smallurl", "http://img.example/s/" + std::to_string(i * 10 + k) + ".jpg"},
                         {"bigurl", "http://img.example/b/" + std::to_string(i * 10 + k) + ".jpg"},
                         {"ffid", std::to_string(300000 + i * 10 + k)},
                         {"filetype", "12"},
                         {"extension", "jpg"}});
    Json comments = Json::array();
    for (int k = 0; k < i % 3; ++k)
        comments.push_back({{"id", std::to_string(900000 + i * 3 + k)},
                            {"userid", std::to_string(60 + k)},
                            {"realname", "学生" + std::to_string(k)},
                            {"content", "老师辛苦了！"}});
    return {{"id", std::to_string(100000 + i)},
            {"userid", std::to_string(50 + i % 40)},
            {"realname", i % 2 ? "张老师" : "李明的家长"},
            {"head", ""},
            {"content", content},
            {"time", "2025-11-2" + std::to_string(i % 9) + " 18:30:00"},
            {"files", files},
            {"comments", comments},
            {"supportlist", i % 3 ? "王一,李二" : ""},
            {"supportnum", i % 3 ? 2 : 0},
            {"support", "0"}};
}

// The peak resident size (KiB) of a child that logs the teacher in with `firstPage` as the feed's reply
// and waits until the feed shows its rows; nothing when the child could not.
std::optional<long> feedPeakKiB(const FakeServer::Reply& firstPage, int posts) {
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        long peak = -1;
        {
            AppHarness h;
            // Uncompressed: compressing 10,000 posts takes longer than the request's inactivity limit.
            h.server().setCompresses(false);
            h.server().on("/v2/GetQuans", [&](const FakeServer::Request& request) {
                return request.queryValue("Time").empty() ? firstPage : FakeServer::json({{"quans", Json::array()}});
            });
            auto feed = [] { return std::dynamic_pointer_cast<NRClassesViewController>(AppHarness::tabRoot(0)); };
            // The login's own wait may end before a large first page is in: the wait that counts is this one.
            h.loginAs(AppHarness::User::Teacher);
            const bool shown = h.app().runUntil(
                [&] {
                    auto screen = feed();
                    return screen && h.server().requestCount("/v2/GetQuans") > 0 && !screen->isWaitingForReplies() &&
                           screen->trendTableView()->numberOfRowsInSection(1) == posts;
                },
                std::chrono::minutes(5));
            if (shown) {
                h.screen().visibleViews(); // the screen as a person sees it: laid out
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                peak = usage.ru_maxrss;
            }
        }
        if (write(out[1], &peak, sizeof peak) != sizeof peak)
            _exit(1);
        _exit(0);
    }
    close(out[1]);
    long peak = -1;
    const bool read_ = read(out[0], &peak, sizeof peak) == sizeof peak;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_ || peak < 0)
        return std::nullopt;
    return peak;
}

void BM_FeedOf10000PostsPeakMemory(benchmark::State& state) {
    Json posts = Json::array();
    for (int i = 0; i < kFeedPosts; ++i)
        posts.push_back(post(i));
    const FakeServer::Reply full = FakeServer::json({{"state", "1"}, {"quans", posts}});
    const FakeServer::Reply empty = FakeServer::json({{"state", "1"}, {"quans", Json::array()}});
    std::optional<long> emptyKiB, fullKiB;
    for (auto _ : state) {
        emptyKiB = feedPeakKiB(empty, 0);
        fullKiB = feedPeakKiB(full, kFeedPosts);
    }
    if (!emptyKiB || !fullKiB) {
        state.SkipWithError("a feed did not show");
        return;
    }
    state.counters["reply_MiB"] = double(full.body.size()) / (1024 * 1024);
    state.counters["empty_MiB"] = double(*emptyKiB) / 1024;
    state.counters["above_empty_MiB"] = double(*fullKiB - *emptyKiB) / 1024;
}
// First, while this process has no thread yet.
BENCHMARK(BM_FeedOf10000PostsPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

Json task(int i) {
    return {{"id", std::to_string(50000 - i)},
            {"type", "21"},
            {"content",
             i % 3 ? "朗读课文第三段，录音上传。" : "完成练习册第12页到第14页的习题，明天上课前交给课代表检查。"},
            {"time", "2025-11-20 08:00:00"},
            {"timename", "今天"},
            {"partakenum", "3"},
            {"gradeclassname", "一年级1班"},
            {"userid", AppHarness::kTeacherAccount},
            {"realname", "王"},
            {"completion", "0"}};
}

FakeServer::Reply taskPage(int from, int count) {
    Json tasks = Json::array();
    for (int i = from; i < from + count; ++i)
        tasks.push_back(task(i));
    return FakeServer::json({{"tasks", tasks}});
}

std::map<int, double> gPullUpSeconds;

// One pull-up at `rows` rows: the list is pulled down to its first page of `rows` again between them.
void BM_HomeworkPullUp(benchmark::State& state) {
    const int rows = int(state.range(0));
    AppHarness h;
    h.server().setCompresses(false);
    const FakeServer::Reply firstPage = taskPage(0, rows);
    const FakeServer::Reply nextPage = taskPage(rows, 20);
    h.server().on("/v2/GetMyTasks", [&](const FakeServer::Request& request) {
        return request.field("Time") == KWHomeWorkListViewController::kFirstCursor ? firstPage : nextPage;
    });
    auto tab = [] { return std::dynamic_pointer_cast<KWHomeWorkListViewController>(AppHarness::tabRoot(1)); };
    auto settled = [&] {
        return h.app().runUntil([&] {
            auto screen = tab();
            return screen && screen->isViewLoaded() && !screen->isWaitingForReplies();
        });
    };
    if (!h.loginAs(AppHarness::User::Teacher) || !h.screen().tapTab(1) || !settled()) {
        state.SkipWithError("the homework tab did not open");
        return;
    }
    auto table = tab()->taskTableView();
    auto pull = [&](platform::ScrollEdge edge) {
        return table->simulatePull(edge) && settled() &&
               h.screen().advance(KWHomeWorkListViewController::kFollowUpSeconds);
    };
    if (!pull(platform::ScrollEdge::Top) || table->numberOfRowsInSection(0) != rows) {
        state.SkipWithError("the first page did not show");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!pull(platform::ScrollEdge::Bottom) || table->numberOfRowsInSection(0) != rows + 20)
            state.SkipWithError("the next page did not show");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        if (!pull(platform::ScrollEdge::Top))
            state.SkipWithError("the first page did not come back");
        state.ResumeTiming();
    }
    gPullUpSeconds[rows] = seconds / double(state.iterations());
    state.counters["pull_up_ms"] = gPullUpSeconds[rows] * 1e3;
    if (rows != 40 && gPullUpSeconds.contains(40))
        state.counters["vs_40_rows"] = gPullUpSeconds[rows] / gPullUpSeconds[40];
}
BENCHMARK(BM_HomeworkPullUp)->Arg(40)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
