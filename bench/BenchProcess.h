#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

double median(std::vector<double> values);

// A new folder named `prefix` plus six random characters under $TMPDIR (default /tmp); empty when it cannot
// be made.
std::filesystem::path makeTempFolder(const std::string& prefix);

} // namespace bench
