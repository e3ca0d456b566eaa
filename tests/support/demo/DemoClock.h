#pragma once

#include <ctime>
#include <functional>
#include <optional>

// The demo server's clock: the real time, or, once a server has been given its start, that start and no other
// time, as the manual clock of the app it serves stands still until it is moved: its stamps then are the same
// on every run, whenever a second turns. One demo server a process sets it (startAt, at its making); none
// means the real time.
// Thread rules: any thread.
class DemoClock {
public:
    static void startAt(std::optional<std::time_t> start);
    static std::time_t now();

private:
    friend class DemoClockTestApi;
    // Where the real time is read (std::time when empty).
    static void readRealTimeFrom(std::function<std::time_t()> source);
};
