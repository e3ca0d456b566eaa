/*
 * Runs child programs and measures them for the benchmarks. It uses posix_spawn with file actions
 * that redirect output, and wait4 to collect the wall time, CPU time and peak memory. startProgram
 * and stopProgram form a pair: the pid is kept from starting until it is ended. The remaining
 * helpers read this process's own clocks and /proc entries, run work in a forked child, and make
 * temporary folders.
 */
#include "bench/BenchProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// The pointers point into `args`, so callers copy `command` into a local that outlives the spawn.
std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

ProgramRun runProgram(const std::vector<std::string>& command, const std::string& output, bool quiet) {
    std::vector<std::string> args = command;
    std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is always replaced: the file is created with mode 0600 or truncated.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProgramRun result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    // An empty command, a failed spawn or a failed wait leaves every field at zero and ok false.
    if (!args.empty() && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
        ::wait4(pid, &status, 0, &usage) == pid) {
        // Wall time covers everything from just before the spawn until the wait returns.
        result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        result.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        result.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024; // kilobytes on Linux
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

StartedProgram startProgram(const std::vector<std::string>& command) {
    StartedProgram started;
    int out[2];
    if (command.empty() || pipe2(out, O_CLOEXEC) != 0)
        return started;
    std::vector<std::string> args = command;
    std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 places the pipe's write end on fd 1 in the child, even though the pipe was made
    // close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed, so the read below ends when the child exits.
    close(out[1]);
    char c = 0;
    // Reads one byte at a time and stops at the first newline; a child that exits without a
    // newline gives whatever it printed.
    while (started.pid > 0 && read(out[0], &c, 1) == 1 && c != '\n')
        started.firstLine += c;
    // Meant for a server that prints only its port there: a later line would end it (a broken pipe).
    close(out[0]);
    return started;
}

void stopProgram(StartedProgram& program) {
    if (program.pid <= 0)
        return;
    kill(program.pid, SIGTERM);
    int status = 0;
    waitpid(program.pid, &status, 0);
    // Setting -1 makes a second call do nothing.
    program.pid = -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For {3,1,2} sorted to {1,2,3} the result is 2. For {4,1,3,2} it is (2 + 3) / 2 = 2.5. For an
    // empty list it is 0.
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double cpuSeconds(clockid_t which) {
    timespec t{};
    ::clock_gettime(which, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    // On Linux, writing 5 to clear_refs resets the peak resident size.
    out << "5";
    return static_cast<bool>(out.flush());
}

bool runInChild(const std::function<bool()>& work) {
    const pid_t child = fork();
    // The child leaves through _exit, so the parent's atexit handlers and static destructors never
    // run twice; if fork fails, the result is false.
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::filesystem::path makeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / (prefix + "XXXXXX")).string();
    // mkdtemp fills the six X's in place, which is why the string is passed as writable data.
    if (!::mkdtemp(name.data()))
        return {};
    return name;
}

} // namespace bench
