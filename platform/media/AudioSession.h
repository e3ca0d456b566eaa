#pragma once

#include <memory>
#include <mutex>

namespace platform {

// The app's audio session: the category that says what the app does with sound, and whether the session
// is active. The recorder records only under a category that allows recording, as on the phone; playback
// works under every category. One per Context. Thread-safe.
class AudioSession {
public:
    enum class Category {
        SoloAmbient, // the platform's default: playback only
        Playback,
        PlayAndRecord,
    };

    // The session of the current Context.
    static std::shared_ptr<AudioSession> sharedInstance();

    // Both always succeed in the stand-in; the result is the platform's success flag.
    bool setCategory(Category category);
    bool setActive(bool active);

    Category category() const;
    bool isActive() const;
    bool allowsRecording() const;

private:
    mutable std::mutex mutex_;
    Category category_ = Category::SoloAmbient;
    bool active_ = false;
};

} // namespace platform
