// What a long list costs: the peak memory of the class-circle feed showing 10,000 posts of one reply next to
// the same feed empty, and one pull-up (the next page, its reply handled, the footer's follow-up) of the
// homework list at 40 and at 1,000 rows.
//
// Goals: the 10,000-post feed (posts shaped as the demo server's, a reply of about 14.6 MB) within 120 MiB of
// peak memory above the empty feed ("above_empty_MiB"); a pull-up at 1,000 rows within 1.5 times one at 40
// ("vs_40_rows", rounds of the two in turns).
//
// Each feed is measured in a child process of its own (the peak resident size only grows), forked before
// this process starts any thread; the reply's text is made before the fork, so both children hold it alike.
// The fake server runs in the child too: its copy of the reply while it sends it counts in the full feed's
// peak. The app lets go of the reply's text once it is parsed.

#include "bench/BenchProcess.h"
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
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

constexpr int kFeedPosts = 10000;

// A post shaped as the demo server sends them: 0-9 pictures, 0-4 comments, a head picture, full addresses;
// 10,000 make a reply of about 14.6 MB.
Json post(int i) {
    static const std::string base = "http://127.0.0.1:40000/demo/pictures/";
    static const char* const pictures[] = {"harbor", "sports", "art", "board"};
    static const std::string sentence = "今天下午的班会课上，同学们分享了春游的照片和感想。";
    std::string content;
    for (int k = 0; k <= i % 3; ++k)
        content += sentence;
    Json files = Json::array();
    for (int k = 0; k < i % 10; ++k) {
        const std::string picture = base + pictures[(i + k) % 4] + ".png";
        files.push_back({{"ffid", std::to_string(300000 + i * 10 + k)},
                         {"filetype", "12"},
                         {"extension", "png"},
                         {"smallurl", picture},
                         {"bigurl", picture}});
    }
    Json comments = Json::array();
    for (int k = 0; k < i % 5; ++k)
        comments.push_back({{"id", "c" + std::to_string(i * 5 + k)},
                            {"userid", std::to_string(2001 + k)},
                            {"antherrealname", k % 2 ? "李明" : ""},
                            {"content", "拍得真好，谢谢老师！"},
                            {"realname", "学生" + std::to_string(k)}});
    return {{"id", std::to_string(100000 + i)},
            {"userid", std::to_string(2001 + i % 40)},
            {"gradeclass", "7001"},
            {"gradeclassname", "七年级1班"},
            {"head", base + "head-classmate.png"},
            {"content", content},
            {"time", "2025-11-2" + std::to_string(i % 9) + " 18:30:00"},
            {"files", files},
            {"comments", comments},
            {"support", "0"},
            {"supportnum", i % 3 ? 2 : 0},
            {"supportlist", i % 3 ? "张小明,李明" : ""},
            {"realname", i % 2 ? "张小明" : "李明"},
            {"del", "0"}};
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
            // The platform's own reply limit, not the tests' smaller one: the full reply is about 14.6 MB.
            h.app().context().setMaxReplyBytes(0);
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

// Rounds of one pull-up at 40 rows and one at 1,000, in turns (which goes first alternates), so that a change
// of the machine's load hits both; each is pulled down to its first page of that many rows before it.
// "vs_40_rows" is the median of the rounds' own ratios.
void BM_HomeworkPullUp(benchmark::State& state) {
    constexpr int kFew = 40, kMany = 1000;
    AppHarness h;
    h.server().setCompresses(false);
    const std::map<int, FakeServer::Reply> firstPages = {{kFew, taskPage(0, kFew)}, {kMany, taskPage(0, kMany)}};
    const std::map<int, FakeServer::Reply> nextPages = {{kFew, taskPage(kFew, 20)}, {kMany, taskPage(kMany, 20)}};
    int rows = kFew; // the list being measured; the server's handler reads it on its thread
    std::mutex rowsMutex;
    h.server().on("/v2/GetMyTasks", [&](const FakeServer::Request& request) {
        std::lock_guard lock(rowsMutex);
        return request.field("Time") == KWHomeWorkListViewController::kFirstCursor ? firstPages.at(rows)
                                                                                   : nextPages.at(rows);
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
    // Seconds of one pull-up at `count` rows; a negative value when a page did not show.
    auto pullUpAt = [&](int count) {
        {
            std::lock_guard lock(rowsMutex);
            rows = count;
        }
        if (!pull(platform::ScrollEdge::Top) || table->numberOfRowsInSection(0) != count)
            return -1.0;
        const auto start = Clock::now();
        if (!pull(platform::ScrollEdge::Bottom) || table->numberOfRowsInSection(0) != count + 20)
            return -1.0;
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> few, many, ratios;
    bool manyFirst = false;
    for (auto _ : state) {
        double fewSeconds = 0, manySeconds = 0;
        if (manyFirst) {
            manySeconds = pullUpAt(kMany);
            fewSeconds = pullUpAt(kFew);
        } else {
            fewSeconds = pullUpAt(kFew);
            manySeconds = pullUpAt(kMany);
        }
        manyFirst = !manyFirst;
        if (fewSeconds < 0 || manySeconds < 0) {
            state.SkipWithError("a page did not show");
            return;
        }
        few.push_back(fewSeconds);
        many.push_back(manySeconds);
        ratios.push_back(manySeconds / fewSeconds);
    }
    state.counters["pull_up_40_ms"] = bench::median(few) * 1e3;
    state.counters["pull_up_1000_ms"] = bench::median(many) * 1e3;
    state.counters["vs_40_rows"] = bench::median(ratios);
}
BENCHMARK(BM_HomeworkPullUp)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
