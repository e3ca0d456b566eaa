// What starting the app costs: `harbor-quill` opening to the login screen and quitting at once, against a
// C++ hello-world, both started the same way. Rounds are paired (both programs, in turns of which goes
// first), so a busy moment of the machine hits both sides of a round; the ratio is the median of the
// rounds' own ratios, of wall time and of CPU time (user and system). The app starts again and again on
// one home, as a person's phone does: the first start, which makes the settings and the store, is not
// counted. Goal: at most 2 times the hello-world.
//
//   bench_startup [--rounds 40]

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

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double wall = 0, cpu = 0;
    bool ok = false;
};

// Starts the program with its output thrown away and waits for it.
Run run(const std::vector<std::string>& command) {
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
        ::wait4(pid, &status, 0, &usage) == pid) {
        result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        result.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 40;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));

    char folderName[] = "/tmp/hq-startup-XXXXXX";
    if (!::mkdtemp(folderName))
        return 1;
    const std::filesystem::path folder = folderName;
    const auto script = folder / "quit.txt";
    std::ofstream(script) << "quit\n";
    const std::vector<std::string> app = {HQ_APP, "--home", (folder / "home").string(), "--script", script.string()};
    const std::vector<std::string> hello = {HQ_HELLO_WORLD};

    if (!run(app).ok || !run(hello).ok) {
        fmt::print(stderr, "a program did not start and quit cleanly\n");
        return 1;
    }
    std::vector<double> appWall, appCpu, helloWall, helloCpu, wallRatios, cpuRatios;
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        Run a, h;
        if (r % 2 == 0) {
            a = run(app);
            h = run(hello);
        } else {
            h = run(hello);
            a = run(app);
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
    fmt::print("start-up ratio: wall {:.2f}, CPU {:.2f} (goal <= 2)\n", median(wallRatios), median(cpuRatios));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return ok ? 0 : 1;
}
