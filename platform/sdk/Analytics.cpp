#include "platform/sdk/Analytics.h"

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"

namespace platform {

Analytics::Analytics(std::filesystem::path logFile, std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), log_(std::move(logFile)) {}

std::shared_ptr<Analytics> Analytics::shared() {
    auto& context = Context::current();
    return context.shared<Analytics>([&context] {
        return std::make_shared<Analytics>(context.sandbox().caches() / kLogFileName, context.clockPtr());
    });
}

bool Analytics::start(const std::string& appKey) {
    if (appKey.empty())
        return false;
    {
        std::lock_guard lock(mutex_);
        appKey_ = appKey;
    }
    log_.append({{"time", clock_->now()}, {"type", "start"}});
    return true;
}

bool Analytics::isStarted() const {
    std::lock_guard lock(mutex_);
    return !appKey_.empty();
}

void Analytics::event(std::string_view eventId) {
    event(eventId, {});
}

void Analytics::event(std::string_view eventId, const std::vector<std::string>& arguments) {
    if (!isStarted())
        return;
    log_.append({{"time", clock_->now()}, {"type", "event"}, {"event", std::string(eventId)}, {"args", arguments}});
}

} // namespace platform
