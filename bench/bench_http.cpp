// The cost of the request path screens use (form request on the HTTP worker, answer on the main run
// loop) next to a plain libcurl request of the same reply, and of reading a large JSON reply.
//
// Goal: the form request round trip within 1.2 times the plain libcurl one ("vs_curl" counter of
// BM_FormRequestPairedWithCurl). The
// argument is the server's think time in milliseconds: 0 shows the fixed cost of the two thread hops (to
// the HTTP worker and back to the main loop) against a bare loopback round trip; 1 is closer to a real
// server.

#include "bench/BenchProcess.h"
#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const nlohmann::json kSmallReply = {{"state", "1"}, {"msg", "ok"}, {"signup", "0"}};

FakeServer& server() {
    // One server for the whole run, so both clients meet the same connection handling.
    static FakeServer fake;
    static const bool routed = [] {
        // With a charset the test server does not compress the reply, so its own cost stays small next to
        // the clients'.
        const auto reply = FakeServer::text(kSmallReply.dump(), "application/json; charset=utf-8");
        fake.on("/v2/Login/0", reply);
        fake.on("/v2/Login/1", FakeServer::delayed(0.001, reply));
        return true;
    }();
    (void)routed;
    return fake;
}

std::string loginUrl(const benchmark::State& state) {
    return server().base() + "/v2/Login/" + std::to_string(state.range(0));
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

// The same form as a screen sends it, its answer run on the app's loop; false when it did not finish.
bool formPost(TestApp& app, const std::string& url) {
    auto request = platform::FormRequest::create(url);
    request->setPostValue("UserName", "teacher01");
    request->setPostValue("PassWord", "secret");
    request->setPostValue("Sign", "1");
    bool finished = false;
    request->onFinished = [&](platform::FormRequest&) { finished = true; };
    request->startAsynchronous();
    return app.runUntil([&] { return finished; });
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

// Both clients in turns on the same connection handling: each iteration times a batch of plain libcurl
// requests and a batch of form requests back to back (which goes first alternates), so a busy moment of the
// machine hits both; "vs_curl" is the median of the batches' own ratios. This is the figure the goal reads.
void BM_FormRequestPairedWithCurl(benchmark::State& state) {
    const std::string url = loginUrl(state);
    constexpr int kBatch = 20;
    TestApp app;
    std::string body;
    CURL* easy = plainPost(url, body);
    const auto curlBatch = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            body.clear();
            if (curl_easy_perform(easy) != CURLE_OK)
                state.SkipWithError("libcurl request failed");
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto formBatch = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            if (!formPost(app, url))
                state.SkipWithError("the form request did not finish");
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios, curlTimes, formTimes;
    bool formFirst = false;
    for (auto _ : state) {
        double curl = 0, form = 0;
        if (formFirst) {
            form = formBatch();
            curl = curlBatch();
        } else {
            curl = curlBatch();
            form = formBatch();
        }
        formFirst = !formFirst;
        ratios.push_back(form / curl);
        curlTimes.push_back(curl / kBatch);
        formTimes.push_back(form / kBatch);
    }
    curl_easy_cleanup(easy);
    using bench::median;
    state.counters["vs_curl"] = median(ratios);
    state.counters["curl_us"] = median(curlTimes) * 1e6;
    state.counters["form_us"] = median(formTimes) * 1e6;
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

BENCHMARK_MAIN();
