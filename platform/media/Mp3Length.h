#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class Mp3Source;

// How long an MP3 sounds, learned without decoding it: from the file's own header where it has one (the
// encoder's Xing/Info frame, which gives the frame count, and the encoder's delay and padding) and the file's
// bytes can hold what it claims, else by counting the frames from their headers, each frame's body skipped.
// What is not a frame of the sound (zeros before it, junk or zeros after it, a tag at the end, frames of
// another sample rate) is passed over as a player passes over it, so a recording with junk around it still has
// the length of its sound. mpg123 finds the sound's start and reads the header.
//
// Thread rules: none of its own; the source's hold.
class Mp3Length {
public:
    // nullopt, with the reason in `error`, when the bytes hold no MPEG audio.
    static std::optional<Mp3Length> of(const Mp3Source& source, std::string& error);

    // Frames per channel (samples of one channel).
    std::int64_t frames = 0;
    long rate = 0;
    int channels = 0;
};

} // namespace platform
