#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

// This process may map no more than `bytes` of new data memory while this lives: a buffer the size of a
// large file cannot be had, so code that would read the file whole fails. Measured from what is mapped
// now (VmData, the figure the limit is checked against).
class ScopedDataLimit {
public:
    explicit ScopedDataLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_DATA, &old_);
        rlim_t mapped = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmData:"))
                mapped = static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024; // in kB
        rlimit limit = old_;
        limit.rlim_cur = std::min(old_.rlim_cur, mapped + bytes);
        ::setrlimit(RLIMIT_DATA, &limit);
    }
    ~ScopedDataLimit() { ::setrlimit(RLIMIT_DATA, &old_); }
    ScopedDataLimit(const ScopedDataLimit&) = delete;
    ScopedDataLimit& operator=(const ScopedDataLimit&) = delete;

private:
    rlimit old_{};
};
