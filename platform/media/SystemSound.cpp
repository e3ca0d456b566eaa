/*
 * Records each played sound id, under its mutex, in the current Context's shared instance and then
 * logs it; the readers copy or count that history under the same lock.
 */
#include "platform/media/SystemSound.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

std::shared_ptr<SystemSound> SystemSound::sharedInstance() {
    return Context::current().shared<SystemSound>();
}

void SystemSound::play(int soundId) {
    auto sounds = sharedInstance();
    {
        std::lock_guard lock(sounds->mutex_);
        sounds->played_.push_back(soundId);
    }
    if (soundId == kVibrate)
        log("system sound: vibration");
    else
        log("system sound: {}", soundId);
}

std::vector<int> SystemSound::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

int SystemSound::count(int soundId) const {
    std::lock_guard lock(mutex_);
    // Counts over the whole history each time; an id never played gives 0.
    return int(std::count(played_.begin(), played_.end(), soundId));
}

} // namespace platform
