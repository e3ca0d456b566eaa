// What a long list costs: the peak memory of the class-circle feed showing 10,000 posts of one reply next to
// the same feed empty, one pull-up (the next page, its reply handled, the footer's follow-up) of the
// homework list at 40 and at 1,000 rows, and the student's received messages with a 16 MiB text in one
// message (a reply under the app's own limit).
//
// Goals: the 10,000-post feed (posts shaped as the demo server's, a reply of about 14.6 MB) within 120 MiB of
// peak memory above the empty feed ("above_empty_MiB"); a pull-up at 1,000 rows within 1.5 times one at 40
// ("vs_40_rows", rounds of the two in turns); the messages opened with their reply handled, and reloaded, each
// within a second ("open_ms", "reload_ms").
//
// And each list screen (the homework list and a homework's detail, who finished, the homework review and the
// personal notice's students, the class circle, the class and personal notices sent, the home page,
// micro-education, the messages) handling a reply whose list holds nothing but empty records (`{}`): a
// quarter of the screen's bound, the bound itself (the most records it takes from one reply), one past it, and
// 1 MiB and 31 MB of them (both past every bound); and the same of the lines inside one record (a post's
// comments, at 1, 2 and 4 MiB as well), against the bound of that list; the step that brings the reply (the list
// pulled down, or the screen opened: "show_*") and, where a pull-down reloads the list, the same reply
// pulled down again over the list shown ("refresh_*"), each from the touch until the list is laid out and
// read as the driver reads it; a step fails when the list shown is not the whole reply up to the bound, or
// not the screen's way with a reply that is not JSON past it. Each round is a fresh process of this program
// (`--list-step`) running the app on the fake server and the manual clock, under a phone's memory (3 GB of
// address space, as `prlimit --as=3000000000`). The figures: the step's CPU (the process's, every thread),
// wall and peak memory above what the process held before it ("*_cpu_s", "*_wall_s", "*_peak_MiB"), the
// median of rounds. Goals: no step over 2 s of CPU at the bound; linear cost up to it, the CPU and peak
// memory per record at the bound about that at a quarter ("*_per_entry_vs_quarter" near 1); past the bound,
// however long the reply, the list read no further than the bound and nothing built from it: what is left is
// the reply's transfer, both ends of which (the fake server and the app) this process holds (no abort, no
// hang).
//
// Each feed is the app itself (`harbor-quill`, a fresh process for every run, so no page another run freed is
// reused) logging the demo teacher in against the demo server (a process of its own, serving the demo's data
// with the feed's posts put in and all of them on its first page), the script stopping once the feed shows.
// The figure is the app's peak resident size (VmHWM, taken by the small launcher peak_memory, which keeps
// this process's own peak out of it) above the empty feed's, the median of rounds of the two in turns; the
// app's wall and CPU time (user and system) stand beside it ("*_wall_s", "*_cpu_s").

#include "bench/BenchProcess.h"
#include "bench/HomeworkRow.h"
#include "homework/KWHomeWorkListViewController.h"
#include "me/myMessageViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ListScreens.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

constexpr int kFeedPosts = 10000;

// A post of the demo data (a path for each picture, likers for the likes), shaped as the demo server sends
// them: 0-9 pictures, 0-4 comments, a head picture, 1-3 sentences; the server makes each path a full
// address, and 10,000 make a reply of about 14.6 MB.
Json demoPost(int i) {
    static const std::string base = "/demo/pictures/";
    static const char* const pictures[] = {"harbor", "sports", "art", "board"};
    static const char* const users[] = {"1001", "2001", "2002"};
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
        comments.push_back(
            {{"userid", users[k % 3]}, {"antherrealname", k % 2 ? "李明" : ""}, {"content", "拍得真好，谢谢老师！"}});
    return {{"id", std::to_string(100000 + i)},
            {"userid", users[1 + i % 2]},
            {"minutesAgo", 35 + i},
            {"gradeclass", "7001"},
            {"gradeclassname", "七年级1班"},
            {"head", base + "head-classmate.png"},
            {"content", content},
            {"files", files},
            {"likers", i % 3 ? Json::array({"1001", "2001"}) : Json::array()},
            {"comments", comments}};
}

// The demo data with `posts` posts in the feed, all on the first page, written to `file`.
bool writeDemoData(const std::filesystem::path& file, int posts) {
    std::ifstream in(HQ_DEMO_DATA);
    auto data = platform::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!data || !data->is_object())
        return false;
    Json list = Json::array();
    for (int i = 0; i < posts; ++i)
        list.push_back(demoPost(i));
    (*data)["feed"]["posts"] = std::move(list);
    (*data)["feed"]["pageSize"] = std::max(posts, 1);
    std::ofstream(file) << data->dump();
    return true;
}

// What one run of the app cost: its peak resident size and its time.
struct FeedRun {
    double peakMiB = 0;
    double wall = 0; // seconds
    double cpu = 0;  // user and system seconds
};

// One run of the app: the teacher logs in, the class circle (the first tab) shows its first page of `posts`,
// the screen is printed and the app quits. Nothing when the server did not start, a step failed or the list
// does not hold every post (and the advertisement row above them).
std::optional<FeedRun> feedRun(const std::filesystem::path& folder, const std::filesystem::path& data, int posts) {
    bench::StartedProgram server = bench::startProgram({HQ_DEMO_SERVER, "--data", data.string()});
    if (server.firstLine.empty()) {
        bench::stopProgram(server);
        return std::nullopt;
    }
    const std::string base = "http://127.0.0.1:" + server.firstLine;
    const auto config = folder / "config.json";
    const Json settings = {{"mainApiBase", base + "/v2/"},
                           {"uploadApiBase", base + "/v2/"},
                           {"fileServiceBase", base},
                           {"cloudDiskBase", base + "/"},
                           {"avatarBase", base + "/"}};
    std::ofstream(config) << settings.dump();
    const auto script = folder / "feed.script";
    std::ofstream(script) << "type 请输入Tesslink账号 teacher\ntype 请输入Tesslink密码 demo123\ntap 登录\nshow\nquit\n";
    const auto home = folder / "home";
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    const auto shown = folder / "shown.txt", measured = folder / "measured.txt";
    const bench::ProgramRun run =
        bench::runProgram({HQ_PEAK_MEMORY, measured.string(), HQ_APP, "--home", home.string(), "--config",
                           config.string(), "--script", script.string(), "--manual-clock"},
                          shown.string());
    bench::stopProgram(server);
    std::ifstream screen(shown);
    const std::string printed(std::istreambuf_iterator<char>(screen), {});
    long kib = 0;
    double user = 0, system = 0;
    if (!run.ok ||
        printed.find("NRTrendTableView sections=2 rows=" + std::to_string(posts + 1) + " ") == std::string::npos ||
        !(std::ifstream(measured) >> kib >> user >> system))
        return std::nullopt;
    return FeedRun{double(kib) / 1024, run.wall, user + system};
}

// The feed's peak memory, fed by the demo server: rounds of the empty feed and the 10,000-post feed in turns
// (which goes first alternates).
void BM_FeedOf10000PostsPeakMemory(benchmark::State& state) {
    const std::filesystem::path folder = bench::makeTempFolder("hq-feed-");
    const auto emptyData = folder / "empty.json", fullData = folder / "full.json";
    if (folder.empty() || !writeDemoData(emptyData, 0) || !writeDemoData(fullData, kFeedPosts)) {
        state.SkipWithError("the demo data could not be written");
        return;
    }
    std::vector<double> above, emptyMiB, fullMiB, emptyWall, fullWall, emptyCpu, fullCpu;
    bool fullFirst = false;
    for (auto _ : state) {
        std::optional<FeedRun> empty, full;
        if (fullFirst) {
            full = feedRun(folder, fullData, kFeedPosts);
            empty = feedRun(folder, emptyData, 0);
        } else {
            empty = feedRun(folder, emptyData, 0);
            full = feedRun(folder, fullData, kFeedPosts);
        }
        fullFirst = !fullFirst;
        if (!empty || !full) {
            state.SkipWithError("a feed did not show");
            break;
        }
        above.push_back(full->peakMiB - empty->peakMiB);
        emptyMiB.push_back(empty->peakMiB);
        fullMiB.push_back(full->peakMiB);
        emptyWall.push_back(empty->wall);
        fullWall.push_back(full->wall);
        emptyCpu.push_back(empty->cpu);
        fullCpu.push_back(full->cpu);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    using bench::median;
    state.counters["above_empty_MiB"] = median(above);
    state.counters["empty_MiB"] = median(emptyMiB);
    state.counters["full_MiB"] = median(fullMiB);
    state.counters["empty_wall_s"] = median(emptyWall);
    state.counters["empty_cpu_s"] = median(emptyCpu);
    state.counters["full_wall_s"] = median(fullWall);
    state.counters["full_cpu_s"] = median(fullCpu);
}
BENCHMARK(BM_FeedOf10000PostsPeakMemory)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

Json task(int i) {
    return homeworkRow(50000 - i, i % 3 ? "朗读课文第三段，录音上传。"
                                        : "完成练习册第12页到第14页的习题，明天上课前交给课代表检查。");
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

// Set by a step whose goal was missed: the program then exits 1.
bool goalMissed = false;

// The messages list opened on a reply of one 16 MiB text (and a short one), then reloaded as a pull-down
// would: each within a second on the main thread.
void BM_MessagesWithA16MiBText(benchmark::State& state) {
    AppHarness h;
    h.app().context().setMaxReplyBytes(0); // the app's own limit
    h.server().setCompresses(false);
    h.server().on("/v2/GetMsgCount", FakeServer::json({{"count", 0}}));
    const auto message = [](std::string content) {
        return Json{{"realname", "王老师"},          {"head", ""},    {"content", std::move(content)},
                    {"time", "2026-03-04 09:00:00"}, {"tagid", "21"}, {"relationid", "501"},
                    {"recipientid", "1001"},         {"state", "0"}};
    };
    std::string huge;
    const std::string sentence = "同学们请注意明天上午第二节课改为体育课。Bring your trainers. ";
    while (huge.size() < (std::size_t{16} << 20))
        huge += sentence;
    const FakeServer::Reply reply =
        FakeServer::json({{"state", "1"}, {"msgs", Json::array({message(huge), message("请带好作业本。")})}});
    h.server().on("/v2/GetMyMsgs", reply);
    auto list = [] {
        auto root = AppHarness::tabRoot(3);
        auto nav = root ? root->navigationController() : nullptr;
        return std::dynamic_pointer_cast<myMessageViewController>(nav ? nav->topViewController() : nullptr);
    };
    if (!h.loginAs(AppHarness::User::Student) || !h.screen().tapTab(3) ||
        !h.app().runUntil([&] { return h.screen().isShowing("我接收的消息"); })) {
        state.SkipWithError("the more tab did not open");
        return;
    }
    double openSeconds = 0;
    double openCpuSeconds = 0;
    double reloadSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (!h.screen().tap("我接收的消息") || !h.app().runUntil(
                                                   [&] {
                                                       auto screen = list();
                                                       return screen && screen->tableList() &&
                                                              screen->tableList()->numberOfRowsInSection(0) == 2 &&
                                                              !screen->isWaitingForReplies();
                                                   },
                                                   std::chrono::minutes(10))) {
            state.SkipWithError("the messages did not show");
            return;
        }
        openSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        openCpuSeconds += bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        const auto reloadStart = Clock::now();
        list()->tableList()->reloadData();
        reloadSeconds += std::chrono::duration<double>(Clock::now() - reloadStart).count();
        state.PauseTiming();
        if (!h.screen().tapBack() || !h.settle())
            state.SkipWithError("the list did not close");
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["open_ms"] = openSeconds / iterations * 1e3;
    state.counters["open_main_cpu_ms"] = openCpuSeconds / iterations * 1e3;
    state.counters["reload_ms"] = reloadSeconds / iterations * 1e3;
    // The goal is the main thread's: the wall also holds the fake server's encoding of the reply and its
    // transfer, which a phone's would not.
    const bool met = openCpuSeconds / iterations < 1.0 && reloadSeconds / iterations < 1.0;
    fmt::print("16 MiB message: opened with {:.0f} ms of the main thread's CPU ({:.0f} ms wall), reloaded in {:.0f} ms "
               "(goal: each under 1 s) {}\n",
               openCpuSeconds / iterations * 1e3, openSeconds / iterations * 1e3, reloadSeconds / iterations * 1e3,
               met ? "met" : "MISSED");
    if (!met)
        goalMissed = true;
}
BENCHMARK(BM_MessagesWithA16MiBText)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bound of the list inside a record that shows as lines (0 when it has none).
std::size_t linesBound(const ListScreen& screen) {
    for (const auto& inner : screen.list.entryLists)
        if (inner.key == std::string_view(screen.linesOf))
            return inner.most;
    return 0;
}

// What a phone gives one app: every step of a list screen runs under this much address space, as the app
// would on a phone (`prlimit --as=3000000000`).
constexpr rlim_t kPhoneAddressSpace = 3'000'000'000;

// The steps of one screen in this process (`--list-step NAME COUNT OUT [LINES]`), on a reply of COUNT empty
// records (with LINES: of one record holding COUNT empty lines, the screen's linesOf): writes "CPU WALL
// PEAK_MIB" of the list shown, then (where a pull-down refreshes it) of it refreshed, a line each, to OUT; exit
// status 1 when a step failed or the list shown was not what the screen's bound makes of the reply (all of it
// up to the bound, as a reply that is not JSON past it).
int listStep(const std::string& name, std::size_t count, const std::string& out, bool lines) {
    const auto found =
        std::find_if(listScreens().begin(), listScreens().end(), [&](const ListScreen& s) { return s.name == name; });
    if (found == listScreens().end())
        return 2;
    const rlimit phone{kPhoneAddressSpace, kPhoneAddressSpace};
    if (setrlimit(RLIMIT_AS, &phone) != 0)
        return 2;
    const ListScreen& screen = *found;
    if (lines && !*screen.linesOf)
        return 2;
    const std::size_t most = lines ? linesBound(screen) : screen.list.most;
    AppHarness h;
    h.app().context().setMaxReplyBytes(0); // the app's own limit
    h.server().setCompresses(false);
    if (!openListTab(h, screen)) {
        std::cerr << name << ": the tab did not show: " << h.screen().lastError() << '\n';
        return 1;
    }
    h.server().on(screen.endpoint, FakeServer::text(lines ? recordHolding(screen.list.key, screen.linesOf, count)
                                                          : emptyRecords(screen.list.key, count),
                                                    "application/json"));

    // One step: its CPU, wall and peak memory above what the process held before it; nothing when the
    // step did not finish or did not show the reply as the bound makes it.
    const auto measure = [&](const std::function<bool()>& touch) -> std::optional<std::array<double, 3>> {
        bench::resetPeak(); // the peak from here on
        const long before = bench::statusKb("VmRSS");
        const double cpuStart = bench::cpuSeconds();
        const auto start = Clock::now();
        const bool done = touch() && h.settle() && h.screen().advance(kListPullEnds) && h.settle();
        h.screen().visibleViews();
        const std::size_t shown = lines ? rowsInsideRecords(screen) : shownEntries(screen);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = bench::cpuSeconds() - cpuStart;
        const long peak = bench::statusKb("VmHWM");
        if (!done || (count <= most) != (shown >= count)) {
            std::cerr << name << ": " << shown << " records shown of " << count << '\n';
            return std::nullopt;
        }
        return std::array<double, 3>{cpu, wall, double(peak - before) / 1024};
    };
    const std::size_t asked = h.server().requestCount(screen.endpoint);
    const auto shown = measure([&] { return touchForList(h, screen, true); });
    // Pulled down again with the list shown: the entries shown go, the reply's come.
    std::optional<std::array<double, 3>> refreshed;
    if (shown && screen.pulls)
        refreshed = measure([&] { return touchForList(h, screen, false); });
    if (!shown || (screen.pulls && !refreshed) ||
        h.server().requestCount(screen.endpoint) < asked + (screen.pulls ? 2 : 1)) {
        std::cerr << name << ": a step did not finish: " << h.screen().lastError() << '\n';
        return 1;
    }
    std::ofstream file(out);
    for (const auto& step : {shown, refreshed})
        if (step)
            file << (*step)[0] << ' ' << (*step)[1] << ' ' << (*step)[2] << '\n';
    return 0;
}

std::string ownProgram() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// One step's CPU, wall and peak in rounds, and the medians the counters show.
struct StepFigures {
    std::vector<double> cpu, wall, peak;
    void add(double c, double w, double p) {
        cpu.push_back(c);
        wall.push_back(w);
        peak.push_back(p);
    }
};

// A screen's CPU and peak memory per entry at a quarter of its bound, by screen and step, for the ratios at
// the bound.
std::map<std::string, std::pair<double, double>>& perEntryAtAQuarter() {
    static std::map<std::string, std::pair<double, double>> figures;
    return figures;
}

// The replies each screen is measured on, by how many records they hold against the screen's bound.
enum class Size { Quarter, Bound, OnePast, OneMiB, TwoMiB, FourMiB, ThirtyOneMB };

std::size_t recordsOf(std::size_t most, Size size) {
    switch (size) {
    case Size::Quarter:
        return most / 4;
    case Size::Bound:
        return most;
    case Size::OnePast:
        return most + 1;
    case Size::OneMiB:
        return (std::size_t{1} << 20) / 3; // "{}," a record
    case Size::TwoMiB:
        return (std::size_t{2} << 20) / 3;
    case Size::FourMiB:
        return (std::size_t{4} << 20) / 3;
    case Size::ThirtyOneMB:
        return 31'000'000 / 3;
    }
    return 0;
}

// The list screen of the benchmark's index handling a reply of records as range(1) says (range(2) 1: of lines
// in one record), each round in a fresh process under a phone's memory: "show_*" the list shown, "refresh_*"
// pulled down again while shown. At the bound, "*_per_entry_vs_quarter" is the CPU (and peak memory) per
// record over the same screen's at a quarter of it (1 for linear cost), when that ran first.
void BM_ListScreenStep(benchmark::State& state) {
    const ListScreen& screen = listScreens().at(std::size_t(state.range(0)));
    const auto size = Size(state.range(1));
    const bool lines = state.range(2) != 0;
    const std::size_t most = lines ? linesBound(screen) : screen.list.most;
    const std::size_t count = recordsOf(most, size);
    const double entries = double(count);
    state.SetLabel(fmt::format("{} {} {}{}", screen.name, count, lines ? screen.linesOf : "records",
                               count > most ? " (past the bound: refused)" : ""));
    const std::filesystem::path folder = bench::makeTempFolder("hq-list-");
    const auto measured = folder / "measured.txt";
    StepFigures shown, refreshed;
    for (auto _ : state) {
        std::vector<std::string> command = {ownProgram(), "--list-step", screen.name, std::to_string(count),
                                            measured.string()};
        if (lines)
            command.push_back("lines");
        const bench::ProgramRun run = bench::runProgram(command);
        std::ifstream in(measured);
        double c = 0, w = 0, p = 0;
        if (!run.ok || !(in >> c >> w >> p)) {
            state.SkipWithError("the step did not finish");
            break;
        }
        shown.add(c, w, p);
        if (screen.pulls && in >> c >> w >> p)
            refreshed.add(c, w, p);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.counters["entries"] = entries;
    state.counters["bound"] = double(most);
    using bench::median;
    for (const auto& [step, figures] : {std::pair{"show", &shown}, std::pair{"refresh", &refreshed}}) {
        if (figures->cpu.empty())
            continue;
        const std::string prefix = step;
        const double cpu = median(figures->cpu), peak = median(figures->peak);
        state.counters[prefix + "_cpu_s"] = cpu;
        state.counters[prefix + "_wall_s"] = median(figures->wall);
        state.counters[prefix + "_peak_MiB"] = peak;
        const std::string key = std::string(screen.name) + (lines ? " lines " : " ") + prefix;
        if (size == Size::Quarter) {
            perEntryAtAQuarter()[key] = {cpu / entries, peak / entries};
        } else if (auto base = perEntryAtAQuarter().find(key);
                   size == Size::Bound && base != perEntryAtAQuarter().end()) {
            state.counters[prefix + "_cpu_per_entry_vs_quarter"] = cpu / entries / base->second.first;
            state.counters[prefix + "_peak_per_entry_vs_quarter"] = peak / entries / base->second.second;
        }
    }
}
// Each screen at a quarter of its bound first (the ratios' base), at its bound, one past it, and the long
// replies: 1 MiB and 31 MB of records; then the lines of one record likewise, and at 2 and 4 MiB.
void listScreenSizes(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < listScreens().size(); ++i)
        for (const Size size : {Size::Quarter, Size::Bound, Size::OnePast, Size::OneMiB, Size::ThirtyOneMB})
            b->Args({int(i), int(size), 0});
    for (std::size_t i = 0; i < listScreens().size(); ++i)
        if (*listScreens()[i].linesOf)
            for (const Size size : {Size::Quarter, Size::Bound, Size::OnePast, Size::OneMiB, Size::TwoMiB,
                                    Size::FourMiB, Size::ThirtyOneMB})
                b->Args({int(i), int(size), 1});
}
BENCHMARK(BM_ListScreenStep)->Apply(listScreenSizes)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

// `--list-step NAME COUNT OUT [lines]` runs one list screen's step (BM_ListScreenStep's child); anything
// else runs the benchmarks, and exits 1 when the message's goal was missed.
int main(int argc, char** argv) {
    if ((argc == 5 || (argc == 6 && std::string_view(argv[5]) == "lines")) &&
        std::string_view(argv[1]) == "--list-step")
        return listStep(argv[2], std::size_t(std::stoull(argv[3])), argv[4], argc == 6);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return goalMissed ? 1 : 0;
}
