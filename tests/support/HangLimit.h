#pragma once

#include <chrono>

// The limit of every wait in real time in the tests (TestApp::runUntil, a fake server's waits, a test's wait
// for a worker): a bound against a hang only, far above what the slowest build (ThreadSanitizer on two busy
// cores) needs, never a guess at how fast the work is done. What a test means to wait for by time it waits for
// on the manual clock.
inline constexpr std::chrono::milliseconds kHangLimit = std::chrono::minutes(2);
