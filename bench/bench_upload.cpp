// Uploads a large file through KWUploadRequestView to the fake chunked file service on 127.0.0.1 and, in
// the same run, has standard tools do the same server work on a file of the same size (upload_baseline.sh
// beside this file: `md5sum` of the file, the exist check, init, one `curl` request per signed 10 MiB block
// to the same "/block/bput", the merge); prints the time ratio (goal: at most 1.1) and the uploader's peak
// memory growth (goal: at most 64 MiB over idle, VmHWM). Each side runs `--rounds` times, alternating, on
// new files of its own (the service would otherwise find them stored); the best round of each counts.
//
// Then lists and groups 10,000 rows of the local resource store, against the time the `sqlite3` shell's
// own timer (".timer on", "Run Time: real") gives for the same query, without the shell's start.
//
// The service runs in a child process, so the memory figures are the uploader's alone.
//
//   bench_upload [--mib 200] [--rows 10000] [--rounds 3]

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
#include <unistd.h>

namespace {

const std::string kKey = "benchSigningKey0";

using Seconds = std::chrono::duration<double>;

double since(std::chrono::steady_clock::time_point start) {
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in kB.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Resets VmHWM to the current RSS (Linux 4.0 and later).
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return static_cast<bool>(out.flush());
}

double runShell(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double took = since(start);
    if (rc != 0)
        fmt::print(stderr, "command failed ({}): {}\n", rc, command);
    return took;
}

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
    figures.growthKb = statusKb("VmHWM") - idleKb;
    figures.stored = !entity->fileKey().empty();
    return figures;
}

// The same requests by standard tools: upload_baseline.sh prints the merge's "FileKey".
UploadFigures benchBaseline(const std::filesystem::path& file, const std::string& base) {
    UploadFigures figures;
    const auto script = std::filesystem::path(HQ_SOURCE_DIR) / "bench" / "upload_baseline.sh";
    const auto keyFile = file.string() + ".key";
    figures.seconds =
        runShell(fmt::format("bash '{}' '{}' '{}' '{}' > '{}'", script.string(), file.string(), base, kKey, keyFile));
    std::ifstream in(keyFile);
    std::string key;
    std::getline(in, key);
    figures.stored = !key.empty();
    return figures;
}

struct StoreFigures {
    double store = 0, shell = 0;
    std::size_t days = 0, rows = 0;
};

StoreFigures benchStore(const std::filesystem::path& folder, int rowCount) {
    const auto db = folder / "harborQuill.db";
    auto store = std::make_shared<SQlite3>(db);
    store->createTableSourceUrl();
    {
        // Rows written in one transaction by the shell; the store's insert is one statement at a time.
        const auto sql = folder / "rows.sql";
        std::ofstream out(sql);
        out << "BEGIN;\n";
        for (int i = 0; i < rowCount; ++i) {
            const int day = 1 + (i / 40) % 28, month = 1 + (i / 1120) % 12;
            out << fmt::format("INSERT INTO SourceTab(userId,type,sourceurl,time,fid,size,Thumimage,audioState,"
                               "className,classId,keName,keId,fileurl,usertype,filename) VALUES('u1','audio',"
                               "'/d/{0}.mp3','2024{1:02d}{2:02d}1200000000.mp3','F{0}','12.50','','1','ed','e1',"
                               "'unit','k1','http://files/F{0}','2','rec {0}');\n",
                               i, month, day);
        }
        out << "COMMIT;\n";
        out.close();
        runShell(fmt::format("sqlite3 '{}' < '{}'", db.string(), sql.string()));
    }
    StoreFigures figures;
    const int rounds = 5;
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const auto days = store->selectAllDataFromSourceTabWithType("audio", "", "u1");
        best = std::min(best, since(start));
        figures.days = days.size();
        figures.rows = 0;
        for (const auto& d : days)
            figures.rows += d.size();
    }
    figures.store = best;
    // The shell's own timer for the same query, run `rounds` times in one session: the rows are formatted
    // and thrown away, and its start-up is not counted.
    const auto sql = folder / "query.sql";
    {
        std::ofstream out(sql);
        out << ".timer on\n.output /dev/null\n";
        for (int r = 0; r < rounds; ++r)
            out << "SELECT userId,type,sourceurl,time,fid,size,Thumimage,audioState,className,classId,keName,keId,"
                   "fileurl,usertype,filename FROM SourceTab WHERE type='audio' AND userId='u1' ORDER BY ID DESC;\n";
    }
    const auto times = folder / "times.txt";
    runShell(fmt::format("sqlite3 '{}' < '{}' > '{}'", db.string(), sql.string(), times.string()));
    std::ifstream in(times);
    std::string line;
    const std::string prefix = "Run Time: real ";
    figures.shell = 0;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            const double seconds = std::strtod(line.c_str() + prefix.size(), nullptr);
            figures.shell = figures.shell > 0 ? std::min(figures.shell, seconds) : seconds;
        }
    if (figures.shell <= 0)
        fmt::print(stderr, "the sqlite3 shell gave no run time\n");
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t mib = 200;
    int rows = 10000;
    int rounds = 3;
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

    char folderName[] = "/tmp/hq-bench-XXXXXX";
    if (!::mkdtemp(folderName))
        return 1;
    const std::filesystem::path folder = folderName;
    auto context = platform::Context::create({folder / "home", nullptr, {}});
    context->makeCurrent();

    // Rounds alternate between the two sides; every file is new, of the same size and made just before.
    UploadFigures uploader{1e9, 0, true}, baseline{1e9, 0, true};
    for (int r = 0; r < rounds; ++r) {
        const auto file = folder / fmt::format("upload-{}.bin", r);
        makeFile(file, mib << 20, 2 * r);
        const UploadFigures u = benchUploader(file, base);
        std::filesystem::remove(file);
        const auto other = folder / fmt::format("baseline-{}.bin", r);
        makeFile(other, mib << 20, 2 * r + 1);
        const UploadFigures b = benchBaseline(other, base);
        std::filesystem::remove(other);
        fmt::print("round {}: uploader {:.3f} s, peak growth {:.1f} MiB{}; baseline {:.3f} s{}\n", r + 1, u.seconds,
                   u.growthKb / 1024.0, u.stored ? "" : " [FILE NOT STORED]", b.seconds,
                   b.stored ? "" : " [FILE NOT STORED]");
        uploader.seconds = std::min(uploader.seconds, u.seconds);
        uploader.growthKb = std::max(uploader.growthKb, u.growthKb);
        uploader.stored = uploader.stored && u.stored;
        baseline.seconds = std::min(baseline.seconds, b.seconds);
        baseline.stored = baseline.stored && b.stored;
    }
    fmt::print("upload of {} MiB, best of {}: uploader {:.3f} s; md5sum + curl per block {:.3f} s; ratio {:.2f} "
               "(goal <= 1.1)\n",
               mib, rounds, uploader.seconds, baseline.seconds, uploader.seconds / baseline.seconds);
    fmt::print("uploader memory: peak growth {:.1f} MiB (goal <= 64)\n", uploader.growthKb / 1024.0);

    const StoreFigures st = benchStore(folder, rows);
    fmt::print("store: list and group {} rows into {} days: {:.2f} ms; sqlite3's own run time for the same query: "
               "{:.2f} ms; ratio {:.2f}\n",
               st.rows, st.days, st.store * 1000, st.shell * 1000, st.shell > 0 ? st.store / st.shell : 0.0);

    context->clearShared();
    context->resignCurrent();
    context.reset();
    ::close(control[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return uploader.stored && baseline.stored ? 0 : 1;
}
