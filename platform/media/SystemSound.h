#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The platform's system sounds by id (the phone's audio services): short alert sounds such as 1007, and the
// vibration, which the platform plays as the sound kVibrate. There is no sound device and no motor: every
// sound played is recorded, in order, so that tests and the driver can tell what the phone did. One per
// Context. Thread-safe.
class SystemSound {
public:
    static constexpr int kVibrate = 4095;

    // The recorder of the current Context.
    static std::shared_ptr<SystemSound> sharedInstance();

    // Plays the sound (records it).
    static void play(int soundId);

    // Every sound played so far, in order.
    std::vector<int> played() const;
    // How many times the sound was played.
    int count(int soundId) const;

private:
    mutable std::mutex mutex_;
    std::vector<int> played_;
};

} // namespace platform
