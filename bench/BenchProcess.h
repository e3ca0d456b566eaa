#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <time.h>

// What the benchmarks that time whole programs share: starting one and its times, and the median of paired
// rounds.
namespace bench {

struct ProgramRun {
    double wall = 0;      // seconds
    double cpu = 0;       // user and system seconds of the program
    bool ok = false;      // started and exited with status 0
    double peakBytes = 0; // the program's peak resident memory
};

// Starts `command` (its first element the program's path) with its standard output written to `output`
// (created or emptied) and, when `quiet`, its standard error thrown away; waits for it.
ProgramRun runProgram(const std::vector<std::string>& command, const std::string& output = "/dev/null",
                      bool quiet = true);

// A program left running beside the benchmark (a server), and the first line it printed.
struct StartedProgram {
    pid_t pid = -1;
    std::string firstLine; // empty when it ended before printing one
};

// Starts `command` with its standard error thrown away and waits for the first line of its standard output
// (a server's port). Only for a program that prints nothing more there: a later line would end it.
StartedProgram startProgram(const std::vector<std::string>& command);
// Ends a program startProgram() started and waits for it.
void stopProgram(StartedProgram& program);

double median(std::vector<double> values);

// The CPU seconds a clock has counted: CLOCK_PROCESS_CPUTIME_ID (every thread of this process) or
// CLOCK_THREAD_CPUTIME_ID (the calling thread).
double cpuSeconds(clockid_t which = CLOCK_PROCESS_CPUTIME_ID);
// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it is not there.
long statusKb(const char* field);
// Resets this process's peak resident size (VmHWM) to its resident size now (Linux 4.0 and later).
bool resetPeak();

// Runs `work` in a child process and waits for it: what it makes (large pictures) leaves none of its memory
// in the process that measures. True when it returned true.
bool runInChild(const std::function<bool()>& work);

// A new folder named `prefix` plus six random characters under $TMPDIR (default /tmp); empty when it cannot
// be made.
std::filesystem::path makeTempFolder(const std::string& prefix);

} // namespace bench
