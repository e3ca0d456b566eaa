#include "tests/support/KernelThreads.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

std::optional<KernelThreads::State> KernelThreads::of(const std::string& tid) {
    const std::filesystem::path task = std::filesystem::path("/proc/self/task") / tid;
    std::ifstream stat(task / "stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The name in parentheses may hold blanks: the fields are counted after it.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    State out;
    std::string skipped;
    fields >> out.state;
    for (int field = 4; field <= 13; ++field)
        fields >> skipped;
    long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    out.cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    std::ifstream status(task / "status");
    for (std::string entry; std::getline(status, entry);)
        if (entry.starts_with("voluntary_ctxt_switches:"))
            out.sleeps = std::stol(entry.substr(entry.find(':') + 1));
    return out;
}

std::vector<std::string> KernelThreads::all() {
    std::vector<std::string> ids;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
        ids.push_back(it->path().filename().string());
    return ids;
}

std::vector<std::string> KernelThreads::named(const std::string& name) {
    std::vector<std::string> ids;
    for (const std::string& tid : all()) {
        std::ifstream comm(std::filesystem::path("/proc/self/task") / tid / "comm");
        std::string taskName;
        if (std::getline(comm, taskName) && taskName == name)
            ids.push_back(tid);
    }
    return ids;
}

std::string KernelThreads::self() {
    return std::to_string(gettid());
}

bool KernelThreads::othersAsleep() {
    const std::string me = self();
    for (const std::string& tid : all()) {
        if (tid == me)
            continue;
        const auto state = of(tid);
        if (state && state->state == 'R')
            return false;
    }
    return true;
}
