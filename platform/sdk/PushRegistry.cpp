#include "platform/sdk/PushRegistry.h"

#include "platform/core/Context.h"

namespace platform {

std::shared_ptr<PushRegistry> PushRegistry::shared() {
    return Context::current().shared<PushRegistry>();
}

PushOutcome PushRegistry::defaultOutcome() {
    PushOutcome outcome;
    for (int i = 0; i < 32; ++i)
        outcome.deviceToken.push_back(static_cast<char>(i));
    return outcome;
}

void PushRegistry::setDeviceToken(std::string bytes) {
    std::lock_guard lock(mutex_);
    outcome_ = PushOutcome{true, std::move(bytes), {}};
}

void PushRegistry::setFailure(std::string errorText) {
    std::lock_guard lock(mutex_);
    outcome_ = PushOutcome{false, {}, std::move(errorText)};
}

PushOutcome PushRegistry::outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

PushOutcome PushRegistry::registerForRemoteNotifications() {
    std::lock_guard lock(mutex_);
    ++registrations_;
    return outcome_;
}

int PushRegistry::registrationCount() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::string describeData(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "<";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out.push_back(' ');
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    out.push_back('>');
    return out;
}

} // namespace platform
