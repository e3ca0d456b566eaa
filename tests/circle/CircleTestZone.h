#pragma once

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "tests/support/TempDir.h"

#include <ctime>
#include <memory>

// Runs a test in a chosen time zone (TZ), restoring the previous one after.
class CircleTestZone {
public:
    explicit CircleTestZone(const char* zone) : env_(std::make_unique<ScopedEnv>("TZ", zone)) { tzset(); }
    ~CircleTestZone() {
        env_.reset();
        tzset();
    }
    CircleTestZone(const CircleTestZone&) = delete;
    CircleTestZone& operator=(const CircleTestZone&) = delete;

    // A local wall-clock time "yyyy-MM-dd HH:mm:ss" in this zone.
    static platform::TimePoint at(const char* local) {
        return platform::DateFormatter::parse("yyyy-MM-dd HH:mm:ss", local).value_or(0);
    }

private:
    std::unique_ptr<ScopedEnv> env_;
};
