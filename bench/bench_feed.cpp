// The cost of rebuilding the class-circle feed from its cache (read "trendsDictArray.plist", make the post
// records, lay out every row) next to a bare libplist parse of the same file (read, parsed, freed), in paired
// rounds whose order alternates, each timed by this thread's CPU ("vs_plist": the median of the rounds' own
// ratios; beside it the same of their wall times).
//
// Goal: the rebuild within 1.8 times the bare parse, by CPU; exit status 1 when missed. The cache holds 1,000
// posts of the shapes the feed shows: texts of a few words to a few lines, 0 to 9 pictures, likes and comments.

#include "circle/ArchivePath.h"
#include "circle/NRTrends.h"
#include "circle/NRTrendsCache.h"
#include "circle/NRTrendsFrame.h"
#include "tests/support/TestApp.h"

#include "bench/BenchProcess.h"

#include <fmt/core.h>
#include <plist/plist.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A round's CPU and wall seconds.
struct Times {
    double cpu = 0, wall = 0;
};

template <class Work> Times timed(Work&& work) {
    const auto start = Clock::now();
    const double cpuStart = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    work();
    return {bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart,
            std::chrono::duration<double>(Clock::now() - start).count()};
}

} // namespace

int main() {
    constexpr double kGoal = 1.8;
    constexpr int kRounds = 21;
    TestApp app;
    {
        Json posts = Json::array();
        for (int i = 0; i < kPosts; ++i)
            posts.push_back(makePost(i));
        NRTrendsCache cache;
        if (!cache.setPosts(std::move(posts)))
            return 1;
    }
    const auto file = ArchivePath::archivePath(NRTrendsCache::fileName);
    bool ok = true;
    double height = 0;
    const auto bareParse = [&] {
        std::ifstream in(file, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plist_t root = nullptr;
        plist_from_xml(data.data(), static_cast<std::uint32_t>(data.size()), &root);
        ok = ok && root && plist_array_get_size(root) == kPosts;
        plist_free(root);
    };
    const auto rebuild = [&] {
        const Json posts = NRTrendsCache::read();
        const auto trendses = NRTrends::objectArrayWithKeyValuesArray(posts);
        std::vector<NRTrendsFrame> frames(trendses.size());
        for (std::size_t i = 0; i < trendses.size(); ++i)
            frames[i].setTrends(trendses[i]);
        ok = ok && frames.size() == kPosts;
        height = frames.empty() ? 0 : frames.back().cellHeight();
    };
    bareParse(); // warm: the file in the page cache, the allocator grown
    rebuild();
    std::vector<double> bareCpu, rebuildCpu, cpuRatios, wallRatios;
    for (int round = 0; round < kRounds; ++round) {
        const bool bareFirst = round % 2 == 0;
        Times bare;
        if (bareFirst)
            bare = timed(bareParse);
        const Times rebuilt = timed(rebuild);
        if (!bareFirst)
            bare = timed(bareParse);
        bareCpu.push_back(bare.cpu);
        rebuildCpu.push_back(rebuilt.cpu);
        cpuRatios.push_back(rebuilt.cpu / bare.cpu);
        wallRatios.push_back(rebuilt.wall / bare.wall);
    }
    const double ratio = bench::median(cpuRatios);
    const bool met = ok && ratio <= kGoal;
    fmt::print("bare plist parse: plist_cpu_ms {:.1f}\n", bench::median(bareCpu) * 1e3);
    fmt::print("feed rebuilt from its cache: rebuild_cpu_ms {:.1f} last_row_height {:.1f}\n",
               bench::median(rebuildCpu) * 1e3, height);
    fmt::print("vs_plist {:.2f} (CPU; wall {:.2f}), goal at most {:.1f}: {}\n", ratio, bench::median(wallRatios), kGoal,
               met  ? "met"
               : ok ? "MISSED"
                    : "MISSED (the cache did not read back)");
    return met ? 0 : 1;
}
