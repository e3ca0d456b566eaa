#pragma once

#include "tests/support/demo/DemoClock.h"

#include <atomic>
#include <ctime>
#include <memory>

// The real time the demo's clock reads, set by a test as the app's manual clock is, for as long as this object
// lives (then the system's again). It stands still, or moves on by `secondsPerRead` after each reading: a
// second turning between any two reads, as a race on a busy machine may have it.
//
//     DemoClockTestApi realTime(1'765'000'000, 1);
//     DemoServer demo(table, 0, 1'765'000'000);  // stamps from its start, however often it reads
// Thread rules: any thread.
class DemoClockTestApi {
public:
    explicit DemoClockTestApi(std::time_t start, std::time_t secondsPerRead = 0)
        : time_(std::make_shared<std::atomic<std::time_t>>(start)) {
        DemoClock::readRealTimeFrom([time = time_, secondsPerRead] { return time->fetch_add(secondsPerRead); });
    }
    ~DemoClockTestApi() { DemoClock::readRealTimeFrom(nullptr); }
    DemoClockTestApi(const DemoClockTestApi&) = delete;
    DemoClockTestApi& operator=(const DemoClockTestApi&) = delete;

    void advance(std::time_t seconds) { *time_ += seconds; }

private:
    std::shared_ptr<std::atomic<std::time_t>> time_;
};
