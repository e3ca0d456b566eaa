#include "tests/support/demo/DemoClock.h"

#include <mutex>
#include <utility>

namespace {

std::mutex clockMutex;
std::optional<std::time_t> clockStart; // guarded by clockMutex: the demo's time when it stands still
std::function<std::time_t()> realTime; // guarded by clockMutex: std::time when empty

} // namespace

void DemoClock::startAt(std::optional<std::time_t> start) {
    std::lock_guard lock(clockMutex);
    clockStart = start;
}

std::time_t DemoClock::now() {
    std::lock_guard lock(clockMutex);
    if (clockStart)
        return *clockStart;
    return realTime ? realTime() : std::time(nullptr);
}

void DemoClock::readRealTimeFrom(std::function<std::time_t()> source) {
    std::lock_guard lock(clockMutex);
    realTime = std::move(source);
}
