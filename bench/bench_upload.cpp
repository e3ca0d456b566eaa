// Uploads a large file through KWUploadRequestView to the fake chunked file service on 127.0.0.1 and, in
// the same run, has the least client that does the same server work upload a file of the same size
// (upload_baseline, built beside this bench: one libcurl process sending the whole-file MD5, the exist
// check, init, each signed 10 MiB block to the same "/block/bput", and the merge); prints the time ratio
// (goal: at most 1.1) and the uploader's peak memory growth (goal: at most 64 MiB over idle, VmHWM). Each
// round runs both sides back to back, on new files of their own (the service would otherwise find them
// stored); the ratio is the median of the rounds' own ratios, so a busy moment hits both sides of a round.
//
// Wall and CPU time are both reported: the baseline hashes and sends its blocks one after the other, where
// the uploader hashes the next block while it sends one, so its wall time gains from a second core.
//
// Then lists and groups 10,000 rows of the local resource store, against a bare C loop over sqlite3 running
// the same query in this process (prepared once, each column read as text): wall and CPU time, the median of
// paired rounds (goal: at most 1.5).
//
// The service runs in a child process, so the memory figures are the uploader's alone.
//
// The exit status is non-zero when a goal is missed (the upload's wall time ratio, its peak memory growth, the
// store's wall or CPU time ratio: each line says "met" or "MISSED") or a file was not stored.
//
//   bench_upload [--mib 200] [--rows 10000] [--rounds 5]

#include "bench/BenchProcess.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/RunLoop.h"
#include "services/KWFileEntity.h"
#include "services/KWUploadRequestView.h"
#include "services/SQlite3.h"
#include "tests/support/FakeFileService.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const std::string kKey = "benchSigningKey0";

using Seconds = std::chrono::duration<double>;

double since(std::chrono::steady_clock::time_point start) {
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

using bench::resetPeak;
using bench::statusKb;

void makeFile(const std::filesystem::path& path, std::uint64_t size, unsigned seed) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(42 + seed);
    std::vector<std::uint64_t> chunk(1 << 17); // 1 MiB
    for (std::uint64_t written = 0; written < size;) {
        for (auto& word : chunk)
            word = random();
        const std::uint64_t n = std::min<std::uint64_t>(size - written, chunk.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

void serve(int portPipe, int control) {
    FakeFileService service(kKey);
    // Bodies are counted, not kept: the bench reads none of them, and keeping them would measure copies.
    service.server().setKeepsBodies(false);
    const int port = service.server().port();
    const bool told = ::write(portPipe, &port, sizeof port) == static_cast<ssize_t>(sizeof port);
    ::close(portPipe);
    if (!told)
        return;
    std::atomic<bool> parentGone{false};
    std::thread watch([&] {
        char byte;
        while (::read(control, &byte, 1) > 0) {
        }
        parentGone = true;
    });
    // The records of the requests still pile up: let go of them now and then.
    while (!parentGone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        service.server().clearRequests();
    }
    watch.join();
}

// The child: serves the fake file service and a plain upload path until the parent closes `control`; the
// service (and its storage folder) is gone before the process ends.
[[noreturn]] void serveService(int portPipe, int control) {
    serve(portPipe, control);
    std::_Exit(0);
}

struct UploadFigures {
    double seconds = 0;
    double cpu = 0; // user and system seconds of the uploading process
    long growthKb = 0;
    bool stored = false;
};

UploadFigures benchUploader(const std::filesystem::path& file, const std::string& base) {
    UploadFigures figures;
    auto& context = platform::Context::current();
    context.config().set("fileServiceBase", base);
    context.config().set("uploadSigningKey", kKey);

    auto entity = KWFileEntity::initWithPath(file.string());
    entity->setFileType("mp4");
    auto view = KWUploadRequestView::initWithFrame(platform::Rect(0, 0, 320, 568));
    view->setFileArray({entity});

    const bool peakReset = resetPeak();
    const long idleKb = statusKb("VmRSS");
    if (!peakReset)
        fmt::print(stderr, "cannot reset VmHWM; the peak includes the set-up\n");
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::cpuSeconds();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        platform::Context::Scope app(context.shared_from_this()); // working for this app
        view->start();
        done = true;
        platform::MainQueue::async([] {});
    });
    context.runLoop().runUntil([&] { return done.load(); }, std::chrono::hours(1));
    worker.join();
    figures.seconds = since(start);
    figures.cpu = bench::cpuSeconds() - cpuStart;
    figures.growthKb = statusKb("VmHWM") - idleKb;
    figures.stored = !entity->fileKey().empty();
    return figures;
}

// The same requests by upload_baseline, which prints the merge's "FileKey".
UploadFigures benchBaseline(const std::filesystem::path& file, const std::string& base) {
    UploadFigures figures;
    const auto keyFile = file.string() + ".key";
    const bench::ProgramRun run = bench::runProgram({HQ_UPLOAD_BASELINE, file.string(), base, kKey}, keyFile, false);
    figures.seconds = run.wall;
    figures.cpu = run.cpu;
    if (!run.ok)
        fmt::print(stderr, "upload_baseline failed\n");
    std::ifstream in(keyFile);
    std::string key;
    std::getline(in, key);
    figures.stored = run.ok && !key.empty();
    return figures;
}

using bench::median;

struct StoreFigures {
    double store = 0, bare = 0;       // wall time
    double storeCpu = 0, bareCpu = 0; // CPU time of this process
    double ratio = 0, cpuRatio = 0;   // medians of the rounds' own ratios
    std::size_t days = 0, rows = 0;
};

constexpr const char* kStoreQuery =
    "SELECT userId,type,sourceurl,time,fid,size,Thumimage,audioState,className,classId,keName,keId,fileurl,usertype,"
    "filename FROM SourceTab WHERE type=? AND userId=? ORDER BY ID DESC";

// The least a program does to list the same rows: the query prepared once, each row's columns read as text.
// Returns the rows read; the bytes read go to `checksum`, so that nothing is optimised away.
std::size_t bareListing(sqlite3_stmt* query, std::size_t& checksum) {
    sqlite3_reset(query);
    sqlite3_bind_text(query, 1, "audio", -1, SQLITE_STATIC);
    sqlite3_bind_text(query, 2, "u1", -1, SQLITE_STATIC);
    std::size_t rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int c = 0; c < 15; ++c) {
            sqlite3_column_text(query, c);
            checksum += static_cast<std::size_t>(sqlite3_column_bytes(query, c));
        }
        ++rows;
    }
    return rows;
}

StoreFigures benchStore(const std::filesystem::path& folder, int rowCount, int rounds) {
    const auto path = folder / "harborQuill.db";
    auto store = std::make_shared<SQlite3>(path);
    store->createTableSourceUrl();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fmt::print(stderr, "cannot open the store's file\n");
        return {};
    }
    {
        // Rows written in one transaction; the store's insert is one statement at a time.
        std::string sql = "BEGIN;";
        for (int i = 0; i < rowCount; ++i) {
            const int day = 1 + (i / 40) % 28, month = 1 + (i / 1120) % 12;
            sql += fmt::format("INSERT INTO SourceTab(userId,type,sourceurl,time,fid,size,Thumimage,audioState,"
                               "className,classId,keName,keId,fileurl,usertype,filename) VALUES('u1','audio',"
                               "'/d/{0}.mp3','2024{1:02d}{2:02d}1200000000.mp3','F{0}','12.50','','1','ed','e1',"
                               "'unit','k1','http://files/F{0}','2','rec {0}');",
                               i, month, day);
        }
        sql += "COMMIT;";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fmt::print(stderr, "the rows were not written: {}\n", sqlite3_errmsg(db));
    }
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, kStoreQuery, -1, &query, nullptr);

    // Paired rounds, in turns of which goes first: the best of `runs` listings by the store, then the best of
    // `runs` by the bare loop.
    const int runs = 5;
    StoreFigures figures;
    std::vector<double> storeWall, bareWall, storeCpu, bareCpu, ratios, cpuRatios;
    std::size_t checksum = 0, bareRows = 0;
    for (int round = 0; round < rounds; ++round) {
        double best = 1e9, bestCpu = 1e9, bareBest = 1e9, bareBestCpu = 1e9;
        const auto byStore = [&] {
            for (int r = 0; r < runs; ++r) {
                const double cpu = bench::cpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                const auto days = store->selectAllDataFromSourceTabWithType("audio", "", "u1");
                best = std::min(best, since(start));
                bestCpu = std::min(bestCpu, bench::cpuSeconds() - cpu);
                figures.days = days.size();
                figures.rows = 0;
                for (const auto& d : days)
                    figures.rows += d.size();
            }
        };
        const auto byBareLoop = [&] {
            for (int r = 0; r < runs; ++r) {
                const double cpu = bench::cpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                bareRows = bareListing(query, checksum);
                bareBest = std::min(bareBest, since(start));
                bareBestCpu = std::min(bareBestCpu, bench::cpuSeconds() - cpu);
            }
        };
        if (round % 2 == 0) {
            byStore();
            byBareLoop();
        } else {
            byBareLoop();
            byStore();
        }
        storeWall.push_back(best);
        storeCpu.push_back(bestCpu);
        bareWall.push_back(bareBest);
        bareCpu.push_back(bareBestCpu);
        ratios.push_back(best / bareBest);
        if (bareBestCpu > 0)
            cpuRatios.push_back(bestCpu / bareBestCpu);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    if (bareRows != figures.rows)
        fmt::print(stderr, "the bare loop read {} rows, the store {}\n", bareRows, figures.rows);
    figures.store = median(storeWall);
    figures.bare = median(bareWall);
    figures.storeCpu = median(storeCpu);
    figures.bareCpu = median(bareCpu);
    figures.ratio = median(ratios);
    figures.cpuRatio = median(cpuRatios);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t mib = 200;
    int rows = 10000;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mib") == 0)
            mib = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    // The service's process is made before any thread starts.
    int portPipe[2], control[2];
    if (::pipe(portPipe) != 0 || ::pipe(control) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(portPipe[0]);
        ::close(control[1]);
        serveService(portPipe[1], control[0]);
    }
    ::close(portPipe[1]);
    ::close(control[0]);
    int port = 0;
    if (::read(portPipe[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) {
        fmt::print(stderr, "the service did not start\n");
        return 1;
    }
    const std::string base = fmt::format("http://127.0.0.1:{}", port);

    const std::filesystem::path folder = bench::makeTempFolder("hq-bench-");
    if (folder.empty())
        return 1;
    auto context = platform::Context::create({folder / "home", nullptr, {}});
    context->makeCurrent();

    // Each round runs both sides, in turns of which goes first; every file is new, of the same size and
    // made just before.
    UploadFigures uploader{0, 0, 0, true}, baseline{0, 0, 0, true};
    std::vector<double> uploaderSeconds, baselineSeconds, ratios, uploaderCpu, baselineCpu, cpuRatios;
    for (int r = 0; r < rounds; ++r) {
        const auto runUploader = [&] {
            const auto file = folder / fmt::format("upload-{}.bin", r);
            makeFile(file, mib << 20, 2 * r);
            const UploadFigures u = benchUploader(file, base);
            std::filesystem::remove(file);
            return u;
        };
        const auto runBaseline = [&] {
            const auto file = folder / fmt::format("baseline-{}.bin", r);
            makeFile(file, mib << 20, 2 * r + 1);
            const UploadFigures b = benchBaseline(file, base);
            std::filesystem::remove(file);
            std::filesystem::remove(file.string() + ".key");
            return b;
        };
        UploadFigures u, b;
        if (r % 2 == 0) {
            u = runUploader();
            b = runBaseline();
        } else {
            b = runBaseline();
            u = runUploader();
        }
        fmt::print("round {}: uploader {:.3f} s ({:.3f} s CPU), peak growth {:.1f} MiB{}; baseline {:.3f} s ({:.3f} s "
                   "CPU){}; ratio {:.2f}, CPU {:.2f}\n",
                   r + 1, u.seconds, u.cpu, u.growthKb / 1024.0, u.stored ? "" : " [FILE NOT STORED]", b.seconds, b.cpu,
                   b.stored ? "" : " [FILE NOT STORED]", u.seconds / b.seconds, u.cpu / b.cpu);
        uploaderSeconds.push_back(u.seconds);
        baselineSeconds.push_back(b.seconds);
        ratios.push_back(u.seconds / b.seconds);
        uploaderCpu.push_back(u.cpu);
        baselineCpu.push_back(b.cpu);
        if (b.cpu > 0)
            cpuRatios.push_back(u.cpu / b.cpu);
        uploader.growthKb = std::max(uploader.growthKb, u.growthKb);
        uploader.stored = uploader.stored && u.stored;
        baseline.stored = baseline.stored && b.stored;
    }
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    const bool uploadMet = median(ratios) <= 1.1;
    fmt::print("upload of {} MiB, median of {} paired rounds: uploader {:.3f} s ({:.3f} s CPU); upload_baseline {:.3f} "
               "s ({:.3f} s CPU); ratio {:.2f} (goal <= 1.1) {}, CPU {:.2f}; the baseline hashes and sends each block "
               "in turn, the uploader hashes the next block while it sends one\n",
               mib, rounds, median(uploaderSeconds), median(uploaderCpu), median(baselineSeconds), median(baselineCpu),
               median(ratios), verdict(uploadMet), median(cpuRatios));
    const double growthMiB = uploader.growthKb / 1024.0;
    const bool memoryMet = growthMiB <= 64;
    fmt::print("uploader memory: peak growth {:.1f} MiB (goal <= 64) {}\n", growthMiB, verdict(memoryMet));

    const StoreFigures st = benchStore(folder, rows, rounds);
    const bool storeMet = st.ratio <= 1.5 && st.cpuRatio <= 1.5;
    fmt::print("store: list and group {} rows into {} days, median of {} paired rounds: {:.2f} ms ({:.2f} ms CPU); "
               "a bare loop over sqlite3 for the same query: {:.2f} ms ({:.2f} ms CPU); ratio {:.2f}, CPU {:.2f} "
               "(goal <= 1.5) {}\n",
               st.rows, st.days, rounds, st.store * 1000, st.storeCpu * 1000, st.bare * 1000, st.bareCpu * 1000,
               st.ratio, st.cpuRatio, verdict(storeMet));

    context->clearShared();
    context->resignCurrent();
    context.reset();
    ::close(control[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return uploader.stored && baseline.stored && uploadMet && memoryMet && storeMet ? 0 : 1;
}
