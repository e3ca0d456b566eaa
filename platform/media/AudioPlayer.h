#pragma once

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioPlayerDelegate.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace platform {

class Context;
class Mp3Source;

// The platform's audio player of an MP3 sound, without a sound device: the sound's duration is learned when
// the player is made, without decoding it (Mp3Length: from the file's header, else from its frames'
// headers; a file is read piece by piece, never held whole), and playing is a position that advances with
// the Context's clock. When the duration has passed
// on the clock while playing, the player stops, goes back to the start and tells its delegate.
//
// Thread rules: made and used on the main thread; the end of playing is a timer on the main run loop,
// cancelled when the player is paused, stopped or destroyed (a player replaced by a new one stops with it).
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
    struct Key {
        explicit Key() = default;
    };

public:
    // A player of the MP3 file or bytes; nullptr, with the reason in `error`, when the file cannot be read
    // or the bytes do not decode to sound. Needs a current Context.
    static std::shared_ptr<AudioPlayer> create(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<AudioPlayer> create(std::span<const std::uint8_t> data, std::string& error);
    AudioPlayer(Key, double duration, int channels);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Always ready: the duration was learned when the player was made.
    bool prepareToPlay() { return true; }
    // Plays from the current position (the start, or where it was paused or stopped).
    bool play();
    void pause();
    // Stops playing and keeps the position, as the platform's player does.
    void stop();

    bool isPlaying() const { return playing_; }
    double duration() const { return duration_; }
    // Seconds from the start of the sound.
    double currentTime() const;
    int numberOfChannels() const { return channels_; }

    // Kept as given: the platform's nominal full volume is 1.0 and some screens ask for more.
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }
    // Metering is kept as a flag: no screen reads the levels, so there are none to update.
    void setMeteringEnabled(bool enabled) { meteringEnabled_ = enabled; }
    bool isMeteringEnabled() const { return meteringEnabled_; }
    void updateMeters() {}

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    // The player of the sound's length and channel count.
    static std::shared_ptr<AudioPlayer> fromSource(const Mp3Source& source, std::string& error);
    void finish();
    // For the thread rule's assertions (on in debug builds).
    bool onMainThread() const;

    double duration_ = 0;
    int channels_ = 0;
    std::shared_ptr<Clock> clock_;
    std::weak_ptr<Context> context_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    float volume_ = 1.0f;
    bool meteringEnabled_ = false;

    bool playing_ = false;
    double position_ = 0; // while not playing; while playing, the position at playStart_
    TimePoint playStart_ = 0;
    TimerHandle end_;
};

} // namespace platform
