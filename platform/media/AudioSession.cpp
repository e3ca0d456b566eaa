#include "platform/media/AudioSession.h"

#include "platform/core/Context.h"

namespace platform {

std::shared_ptr<AudioSession> AudioSession::sharedInstance() {
    return Context::current().shared<AudioSession>();
}

bool AudioSession::setCategory(Category category) {
    std::lock_guard lock(mutex_);
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
    return true;
}

AudioSession::Category AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool AudioSession::allowsRecording() const {
    return category() == Category::PlayAndRecord;
}

} // namespace platform
