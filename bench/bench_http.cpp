// The cost of the request path screens use (form request on the HTTP worker, answer on the main run
// loop) next to the floor of its design and a plain libcurl request of the same reply, and of reading a
// large JSON reply.
//
// The floor ("floor_*"): the same libcurl request sent from a thread of its own and answered on the waiting
// one, with nothing else, one hand-over each way. It is what the two hand-overs alone cost on the machine at
// hand, the least any request sent on one thread and answered on another can cost; the form request's own
// overhead is what it costs beyond that floor.
//
// Goals, read from BM_FormRequestPairedWithCurl: the form request round trip within 1.1 times the floor in
// wall time ("vs_floor") and in the CPU of this process ("cpu_vs_floor"), at both think times. The argument
// is the server's think time in milliseconds: 0 shows the fixed cost of the hand-overs against a bare
// loopback round trip; 1 is closer to a real server. The ratios to plain libcurl on the calling thread
// ("vs_curl", "cpu_vs_curl") stand beside them for information. The server runs in a process of its own, so
// the process CPU counted here is the clients' alone.

#include "bench/BenchProcess.h"
#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const nlohmann::json kSmallReply = {{"state", "1"}, {"msg", "ok"}, {"signup", "0"}};

// The base address of the server, which runs in a child process started by main() before any thread.
std::string gServerBase;

// Serves the two routes in this (child) process until the parent goes; writes the port to `portOut` first.
[[noreturn]] void serveForParent(int portOut) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    FakeServer fake;
    // With a charset the test server does not compress the reply, so its own cost stays small next to
    // the clients'.
    const auto reply = FakeServer::text(kSmallReply.dump(), "application/json; charset=utf-8");
    fake.on("/v2/Login/0", reply);
    fake.on("/v2/Login/1", FakeServer::delayed(0.001, reply));
    fake.setKeepsBodies(false);
    const int port = fake.port();
    if (write(portOut, &port, sizeof port) != sizeof port)
        _exit(1);
    close(portOut);
    for (;;)
        pause();
}

// The calling thread's CPU time in seconds.
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// How often the calling thread has given up the processor to wait (voluntary context switches).
double threadSleeps() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_nvcsw);
}

// This process's CPU time (user and system, every thread) in seconds.
double processCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string loginUrl(const benchmark::State& state) {
    return gServerBase + "/v2/Login/" + std::to_string(state.range(0));
}

// Mean wall time of one plain libcurl round trip per think time, for the ratio.
std::map<std::int64_t, double> gCurlSeconds;

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A libcurl handle that posts the login form to `url`, the reply going to `body`; one handle is reused, as a
// plain client would.
CURL* plainPost(const std::string& url, std::string& body) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "UserName=teacher01&PassWord=secret&Sign=1");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    return easy;
}

// The two thread hand-overs of the app's design and nothing else: the same reused libcurl handle, driven on a
// thread of its own through a multi handle that sleeps in its poll, woken by an eventfd, the reply handed back
// to a waiting thread through a condition variable. What this costs over BM_CurlEasyPost is the floor of any
// request that is sent from one thread and answered on another.
class HandOverCurl {
public:
    explicit HandOverCurl(const std::string& url) : easy_(plainPost(url, body_)), multi_(curl_multi_init()) {
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "hand-over");
            run();
        });
    }
    ~HandOverCurl() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        eventfd_write(wake_, 1);
        thread_.join();
        curl_multi_cleanup(multi_);
        curl_easy_cleanup(easy_);
        close(wake_);
    }
    // One request; false when libcurl failed.
    bool post() {
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
            done_ = false;
        }
        eventfd_write(wake_, 1);
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return done_; });
        return ok_;
    }

private:
    void run() {
        bool running = false;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                if (wanted_ && !running) {
                    wanted_ = false;
                    running = true;
                    body_.clear();
                    curl_multi_add_handle(multi_, easy_);
                }
            }
            int active = 0;
            curl_multi_perform(multi_, &active);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const bool ok = message->data.result == CURLE_OK;
                curl_multi_remove_handle(multi_, easy_);
                running = false;
                {
                    std::lock_guard lock(mutex_);
                    done_ = true;
                    ok_ = ok;
                }
                answered_.notify_all();
            }
            curl_waitfd wake{wake_, CURL_WAIT_POLLIN, 0};
            curl_multi_poll(multi_, &wake, 1, 1000, nullptr);
            if (wake.revents) {
                eventfd_t count = 0;
                eventfd_read(wake_, &count);
            }
        }
    }

    std::string body_;
    CURL* easy_;
    CURLM* multi_;
    int wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::mutex mutex_;
    std::condition_variable answered_;
    bool wanted_ = false, done_ = false, ok_ = false, stopping_ = false;
    std::thread thread_;
};

// The same form as a screen sends it, its answer run on the app's loop as the app runs it (run() until the
// handler stops it); false when it failed.
bool formPost(TestApp& app, const std::string& url) {
    auto request = platform::FormRequest::create(url);
    request->setPostValue("UserName", "teacher01");
    request->setPostValue("PassWord", "secret");
    request->setPostValue("Sign", "1");
    bool finished = false;
    request->onFinished = [&](platform::FormRequest&) {
        finished = true;
        app.runLoop().stop();
    };
    request->onFailed = [&](platform::FormRequest&) { app.runLoop().stop(); };
    request->startAsynchronous();
    app.runLoop().run();
    return finished;
}

void BM_CurlEasyPost(benchmark::State& state) {
    const std::string url = loginUrl(state);
    std::string body;
    CURL* easy = plainPost(url, body);
    const auto start = Clock::now();
    std::int64_t done = 0;
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK)
            state.SkipWithError("libcurl request failed");
        benchmark::DoNotOptimize(body.data());
        ++done;
    }
    gCurlSeconds[state.range(0)] =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(done);
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlEasyPost)->Arg(0)->Arg(1)->UseRealTime();

void BM_HandOverPost(benchmark::State& state) {
    HandOverCurl handOver(loginUrl(state));
    for (auto _ : state) {
        if (!handOver.post())
            state.SkipWithError("libcurl request on the worker failed");
    }
}
BENCHMARK(BM_HandOverPost)->Arg(0)->Arg(1)->UseRealTime();

void BM_FormRequestPost(benchmark::State& state) {
    const std::string url = loginUrl(state);
    TestApp app;
    const auto start = Clock::now();
    std::int64_t done = 0;
    for (auto _ : state) {
        if (!formPost(app, url))
            state.SkipWithError("the form request did not finish");
        ++done;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(done);
    const double curl = gCurlSeconds[state.range(0)];
    if (curl > 0)
        state.counters["vs_curl"] = seconds / curl;
    state.counters["curl_us"] = curl * 1e6;
}
BENCHMARK(BM_FormRequestPost)->Arg(0)->Arg(1)->UseRealTime();

// The three clients in turns on the same connection handling: each iteration times a batch of plain libcurl
// requests, a batch of the floor's and a batch of form requests back to back (which goes first alternates), so a busy
// moment of the machine hits both; "vs_floor", "vs_curl" (wall) and "cpu_vs_floor", "cpu_vs_curl" (this process's CPU)
// are the medians of the batches' own ratios. The goals read the floor's; "*_us" are per request.
void BM_FormRequestPairedWithCurl(benchmark::State& state) {
    const std::string url = loginUrl(state);
    constexpr int kBatch = 40;
    TestApp app;
    std::string body;
    CURL* easy = plainPost(url, body);
    struct Cost {
        double wall = 0, cpu = 0, callerCpu = 0, callerSleeps = 0;
    };
    const auto timed = [](const auto& batch) {
        const auto start = Clock::now();
        const double cpuStart = processCpu(), callerStart = threadCpu(), sleepsStart = threadSleeps();
        batch();
        return Cost{std::chrono::duration<double>(Clock::now() - start).count(), processCpu() - cpuStart,
                    threadCpu() - callerStart, threadSleeps() - sleepsStart};
    };
    const auto curlBatch = [&] {
        for (int i = 0; i < kBatch; ++i) {
            body.clear();
            if (curl_easy_perform(easy) != CURLE_OK)
                state.SkipWithError("libcurl request failed");
        }
    };
    HandOverCurl handOver(url);
    const auto handOverBatch = [&] {
        for (int i = 0; i < kBatch; ++i) {
            if (!handOver.post())
                state.SkipWithError("libcurl request on the worker failed");
        }
    };
    const auto formBatch = [&] {
        for (int i = 0; i < kBatch; ++i) {
            if (!formPost(app, url))
                state.SkipWithError("the form request did not finish");
        }
    };
    std::vector<double> ratios, cpuRatios, curlTimes, formTimes, curlCpu, formCpu, floorRatios, floorCpuRatios,
        floorTimes, floorCpu, formVsFloor, formCpuVsFloor, formCallerCpu, floorCallerCpu, formCallerSleeps,
        floorCallerSleeps;
    bool formFirst = false;
    for (auto _ : state) {
        Cost curl, form, floor;
        if (formFirst) {
            form = timed(formBatch);
            floor = timed(handOverBatch);
            curl = timed(curlBatch);
        } else {
            curl = timed(curlBatch);
            floor = timed(handOverBatch);
            form = timed(formBatch);
        }
        formFirst = !formFirst;
        floorRatios.push_back(floor.wall / curl.wall);
        floorTimes.push_back(floor.wall / kBatch);
        floorCpu.push_back(floor.cpu / kBatch);
        if (curl.cpu > 0)
            floorCpuRatios.push_back(floor.cpu / curl.cpu);
        ratios.push_back(form.wall / curl.wall);
        if (curl.cpu > 0)
            cpuRatios.push_back(form.cpu / curl.cpu);
        formVsFloor.push_back(form.wall / floor.wall);
        if (floor.cpu > 0)
            formCpuVsFloor.push_back(form.cpu / floor.cpu);
        curlTimes.push_back(curl.wall / kBatch);
        formTimes.push_back(form.wall / kBatch);
        curlCpu.push_back(curl.cpu / kBatch);
        formCpu.push_back(form.cpu / kBatch);
        formCallerCpu.push_back(form.callerCpu / kBatch);
        floorCallerCpu.push_back(floor.callerCpu / kBatch);
        formCallerSleeps.push_back(form.callerSleeps / kBatch);
        floorCallerSleeps.push_back(floor.callerSleeps / kBatch);
    }
    curl_easy_cleanup(easy);
    using bench::median;
    state.counters["vs_floor"] = median(formVsFloor);
    state.counters["cpu_vs_floor"] = median(formCpuVsFloor);
    state.counters["vs_curl"] = median(ratios);
    state.counters["cpu_vs_curl"] = median(cpuRatios);
    state.counters["curl_us"] = median(curlTimes) * 1e6;
    state.counters["form_us"] = median(formTimes) * 1e6;
    state.counters["curl_cpu_us"] = median(curlCpu) * 1e6;
    state.counters["form_cpu_us"] = median(formCpu) * 1e6;
    state.counters["floor_us"] = median(floorTimes) * 1e6;
    state.counters["floor_cpu_us"] = median(floorCpu) * 1e6;
    // The share of the calling thread (the app's main thread, the floor's waiting one); the rest is the
    // worker's.
    state.counters["form_caller_cpu_us"] = median(formCallerCpu) * 1e6;
    state.counters["floor_caller_cpu_us"] = median(floorCallerCpu) * 1e6;
    state.counters["form_caller_waits"] = median(formCallerSleeps);
    state.counters["floor_caller_waits"] = median(floorCallerSleeps);
    state.counters["floor_vs_curl"] = median(floorRatios);
    state.counters["floor_cpu_vs_curl"] = median(floorCpuRatios);
    state.counters["batches"] = static_cast<double>(ratios.size());
}
BENCHMARK(BM_FormRequestPairedWithCurl)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2);

// A reply of about 1 MB: a page of feed items as the server sends them.
const std::string& bigReply() {
    static const std::string text = [] {
        nlohmann::json list = nlohmann::json::array();
        int i = 0;
        while (list.dump().size() < 1'000'000) {
            for (int j = 0; j < 100; ++j, ++i)
                list.push_back({{"id", std::to_string(100000 + i)},
                                {"userid", i % 97},
                                {"name", "王老师"},
                                {"content", "今天的作业是第三单元的练习，请在明天之前完成并上传照片。"},
                                {"time", "2024-05-01 08:30:00"},
                                {"likes", i % 13},
                                {"pics", nlohmann::json::array({"a.jpg", "b.jpg"})}});
        }
        return nlohmann::json({{"state", "1"}, {"list", list}}).dump();
    }();
    return text;
}

void BM_JsonParseBigReply(benchmark::State& state) {
    const std::string& text = bigReply();
    for (auto _ : state) {
        auto reply = platform::json::parse(text);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseBigReply)->Unit(benchmark::kMillisecond);

void BM_JsonReadBigReply(benchmark::State& state) {
    const auto reply = platform::json::parseObject(bigReply());
    for (auto _ : state) {
        std::int64_t sum = 0;
        std::size_t chars = 0;
        if (platform::json::isSuccess(*reply)) {
            for (const auto& item : platform::json::array(*reply, "list")) {
                chars += platform::json::text(item, "id").size() + platform::json::text(item, "content").size();
                sum += platform::json::intValue(item, "userid") + platform::json::intValue(item, "likes");
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.counters["items"] = static_cast<double>(platform::json::array(*reply, "list").size());
}
BENCHMARK(BM_JsonReadBigReply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The server's process is started before this one has threads, so that fork() copies none.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 1;
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        close(pipeEnds[0]);
        serveForParent(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    int port = 0;
    if (read(pipeEnds[0], &port, sizeof port) != sizeof port) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    close(pipeEnds[0]);
    gServerBase = "http://127.0.0.1:" + std::to_string(port);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(child, SIGTERM);
    return 0;
}
