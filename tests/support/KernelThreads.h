#pragma once

#include <optional>
#include <string>
#include <vector>

// This process's threads as the kernel accounts for them (/proc/self/task): their state, the CPU they have
// used and how often they went to sleep, read from outside the thread. Tests bound what a thread costs, and
// wait until other threads have settled, with these.
// Thread rules: any thread.
class KernelThreads {
public:
    struct State {
        char state = '?';      // 'R' running or runnable, 'S' asleep in a wait, ...
        double cpuSeconds = 0; // user and system
        long sleeps = 0;       // voluntary context switches: each time the thread waited for something
    };

    // The state of the thread `tid`; nullopt once it has gone.
    static std::optional<State> of(const std::string& tid);
    // The ids of this process's threads, and of those named `name` (pthread_setname_np).
    static std::vector<std::string> all();
    static std::vector<std::string> named(const std::string& name);
    // The calling thread's id.
    static std::string self();
    // True when no thread of this process but the calling one is running or waiting for a CPU.
    static bool othersAsleep();
};
