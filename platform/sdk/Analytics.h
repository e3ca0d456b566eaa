#pragma once

#include "platform/sdk/JsonLineFile.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Clock;

// Stand-in for the usage-analytics SDK: once started with the app key, each event is appended as a JSON
// line to Library/Caches/"analytics.log" of the Context's sandbox: {"time", "type": "start"} for a start and
// {"time", "type": "event", "event", "args"} for an event, the time read from the Context's clock. The
// key stays in memory: it is never written to that file nor to the console. Events before a start are
// dropped, as nothing would receive them. One instance per Context. Thread-safe.
class Analytics {
public:
    static constexpr std::string_view kConfigKey = "analyticsKey";
    static constexpr std::string_view kLogFileName = "analytics.log";

    Analytics(std::filesystem::path logFile, std::shared_ptr<Clock> clock);
    // The instance of the current Context.
    static std::shared_ptr<Analytics> shared();

    // False, and not started, for an empty key.
    bool start(const std::string& appKey);
    bool isStarted() const;

    void event(std::string_view eventId);
    void event(std::string_view eventId, const std::vector<std::string>& arguments);

    const std::filesystem::path& logFile() const { return log_.file(); }
    // Every line written so far.
    std::vector<Json> lines() const { return log_.read(); }

private:
    std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    std::string appKey_;
    JsonLineFile log_;
};

} // namespace platform
