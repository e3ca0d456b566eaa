// What starting the app costs: `harbor-quill` opening to the login screen and quitting at once, against a
// C++ hello-world, both started the same way. Rounds are paired (both programs, in turns of which goes
// first), so a busy moment of the machine hits both sides of a round; the ratio is the median of the
// rounds' own ratios, of wall time and of CPU time (user and system). The app starts again and again on
// one home, as a person's phone does: the first start, which makes the settings and the store, is not
// counted. Goal: at most 2 times the hello-world, in wall and in CPU time. The exit status is non-zero when
// the goal is missed (the line says "MISSED") or a program did not start and quit cleanly.
//
//   bench_startup [--rounds 40]

#include "bench/BenchProcess.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using bench::median;
using bench::runProgram;

int main(int argc, char** argv) {
    int rounds = 40;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));

    const std::filesystem::path folder = bench::makeTempFolder("hq-startup-");
    if (folder.empty())
        return 1;
    const auto script = folder / "quit.txt";
    std::ofstream(script) << "quit\n";
    const std::vector<std::string> app = {HQ_APP, "--home", (folder / "home").string(), "--script", script.string()};
    const std::vector<std::string> hello = {HQ_HELLO_WORLD};

    if (!runProgram(app).ok || !runProgram(hello).ok) {
        fmt::print(stderr, "a program did not start and quit cleanly\n");
        return 1;
    }
    std::vector<double> appWall, appCpu, helloWall, helloCpu, wallRatios, cpuRatios;
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        bench::ProgramRun a, h;
        if (r % 2 == 0) {
            a = runProgram(app);
            h = runProgram(hello);
        } else {
            h = runProgram(hello);
            a = runProgram(app);
        }
        ok = ok && a.ok && h.ok;
        appWall.push_back(a.wall);
        appCpu.push_back(a.cpu);
        helloWall.push_back(h.wall);
        helloCpu.push_back(h.cpu);
        wallRatios.push_back(a.wall / h.wall);
        if (h.cpu > 0)
            cpuRatios.push_back(a.cpu / h.cpu);
    }
    fmt::print("start-up to the login screen and quit, median of {} paired rounds: harbor-quill {:.2f} ms wall, "
               "{:.2f} ms CPU; hello-world {:.2f} ms wall, {:.2f} ms CPU\n",
               rounds, median(appWall) * 1e3, median(appCpu) * 1e3, median(helloWall) * 1e3, median(helloCpu) * 1e3);
    const double wallRatio = median(wallRatios), cpuRatio = median(cpuRatios);
    const bool met = wallRatio <= 2 && cpuRatio <= 2;
    fmt::print("start-up ratio: wall {:.2f}, CPU {:.2f} (goal <= 2) {}\n", wallRatio, cpuRatio, met ? "met" : "MISSED");
    if (!ok)
        fmt::print("(a program did not start and quit cleanly)\n");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return ok && met ? 0 : 1;
}
