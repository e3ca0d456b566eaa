#pragma once

#include <string>

namespace platform {

class AudioPlayer;

// What a player tells its delegate, on the main run loop.
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // Playing reached the end of the sound; the player is back at its start.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool /*successfully*/) {}
    // The platform reports a decoding error while playing here. The stand-in decodes the whole sound when
    // the player is made (a sound that does not decode gives no player), so it never calls this.
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& /*player*/, const std::string& /*error*/) {}
};

} // namespace platform
