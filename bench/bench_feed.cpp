// The cost of rebuilding the class-circle feed from its cache (read "trendsDictArray.plist", make the post
// records, lay out every row) next to a bare libplist parse of the same file, in the same run.
//
// Goal: the rebuild within 2 times the bare parse ("vs_plist" counter). The cache holds 1,000 posts of the
// shapes the feed shows: texts of a few words to a few lines, 0 to 9 pictures, likes and comments.

#include "circle/ArchivePath.h"
#include "circle/NRTrends.h"
#include "circle/NRTrendsCache.h"
#include "circle/NRTrendsFrame.h"
#include "tests/support/TestApp.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

constexpr int kPosts = 1000;

Json makePost(int i) {
    static const std::string sentence = "今天下午的班会课上，同学们分享了春游的照片和感想。";
    std::string content;
    for (int k = 0; k <= i % 4; ++k)
        content += sentence;
    if (i % 7 == 0)
        content = ""; // pictures only
    Json files = Json::array();
    for (int k = 0; k < i % 10; ++k)
        files.push_back({{"smallurl", "http://img.example/s/" + std::to_string(i * 10 + k) + ".jpg"},
                         {"bigurl", "http://img.example/b/" + std::to_string(i * 10 + k) + ".jpg"},
                         {"ffid", std::to_string(300000 + i * 10 + k)},
                         {"filetype", k == 5 ? "21" : "12"},
                         {"extension", "jpg"}});
    Json comments = Json::array();
    for (int k = 0; k < i % 5; ++k)
        comments.push_back({{"id", std::to_string(900000 + i * 5 + k)},
                            {"userid", std::to_string(60 + k)},
                            {"realname", "学生" + std::to_string(k)},
                            {"antherrealname", k % 2 ? "张老师" : ""},
                            {"content", k % 3 ? "老师辛苦了！" : "照片拍得真好，下次还想去。同学们都玩得很开心。"}});
    const bool liked = i % 3 != 0;
    return {{"id", std::to_string(100000 + i)},
            {"userid", std::to_string(50 + i % 40)},
            {"realname", i % 2 ? "张老师" : "李明的家长"},
            {"head", "http://img.example/head/" + std::to_string(i % 40) + ".png"},
            {"content", content},
            {"time", i < 20 ? "2025-12-06 08:05:59" : "2025-11-2" + std::to_string(i % 9) + " 18:30:00"},
            {"type", i % 11 == 0 ? 10 : 1},
            {"files", files},
            {"comments", comments},
            {"supportlist", liked ? "王一,李二,赵三" : ""},
            {"supportnum", liked ? 3 : 0},
            {"support", i % 2 ? "1" : "0"},
            {"gradeclass", "0701"},
            {"gradeclassname", "七年级一班"},
            {"del", i % 2 ? "1" : "0"}};
}

// One app (sandbox, clock, device) with the cache written once, for both benchmarks.
TestApp& app() {
    static TestApp instance;
    static const bool written = [] {
        Json posts = Json::array();
        for (int i = 0; i < kPosts; ++i)
            posts.push_back(makePost(i));
        NRTrendsCache cache;
        return cache.setPosts(std::move(posts));
    }();
    (void)written;
    return instance;
}

double gPlistSeconds = 0;

void BM_BarePlistParse(benchmark::State& state) {
    app();
    const auto file = ArchivePath::archivePath(NRTrendsCache::fileName);
    const auto start = Clock::now();
    std::int64_t done = 0;
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plist_t root = nullptr;
        plist_from_xml(data.data(), static_cast<std::uint32_t>(data.size()), &root);
        if (!root || plist_array_get_size(root) != kPosts)
            state.SkipWithError("the cache did not parse");
        benchmark::DoNotOptimize(root);
        plist_free(root);
        ++done;
    }
    gPlistSeconds = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(done);
}
BENCHMARK(BM_BarePlistParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FeedRebuildFromCache(benchmark::State& state) {
    app();
    const auto start = Clock::now();
    std::int64_t done = 0;
    double height = 0;
    for (auto _ : state) {
        const Json posts = NRTrendsCache::read();
        const auto trendses = NRTrends::objectArrayWithKeyValuesArray(posts);
        std::vector<NRTrendsFrame> frames(trendses.size());
        for (std::size_t i = 0; i < trendses.size(); ++i)
            frames[i].setTrends(trendses[i]);
        if (frames.size() != kPosts)
            state.SkipWithError("the cache did not read back");
        height = frames.empty() ? 0 : frames.back().cellHeight();
        benchmark::DoNotOptimize(frames.data());
        ++done;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(done);
    if (gPlistSeconds > 0)
        state.counters["vs_plist"] = seconds / gPlistSeconds;
    state.counters["plist_ms"] = gPlistSeconds * 1e3;
    state.counters["last_row_height"] = height;
}
BENCHMARK(BM_FeedRebuildFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
