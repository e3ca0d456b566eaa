#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The microphone of the stand-in: a live source of sound that starts when a recording starts and runs on
// with the clock, whether or not the recorder is taking its samples (a paused recorder misses what is said
// meanwhile). Chosen by the configuration's "audioInput" object:
//   {"mode": "tone", "frequency": 440, "level": 0.5}   a sine at that frequency (Hz) and peak level
//                                                       (0..1 of full scale); these two are the defaults
//   {"mode": "silence"}
//   {"mode": "file", "file": "voice.wav"}               a 16-bit PCM WAV file of any rate and channel
//                                                       count, played once, then silence; a relative path
//                                                       is taken from the assets folder
// A missing "audioInput" is the default tone.
class AudioInput {
public:
    static constexpr std::string_view kConfigKey = "audioInput";

    // The input the value describes; nullptr, with the reason in `error`, when it names none that can be
    // used (an unknown mode, a bad number, a file that cannot be read or is not 16-bit PCM WAV).
    static std::unique_ptr<AudioInput> fromConfig(const Json& value, std::string& error);
    // The default tone.
    AudioInput() = default;

    // Fills `out` with `frames` frames of `channels` interleaved samples at `rate` frames a second, the
    // first one `first` frames after the input started. A mono source feeds every channel; of a source
    // with more channels than asked, the first ones are taken. A file of another rate is resampled.
    void read(std::int64_t first, std::size_t frames, double rate, int channels, std::int16_t* out) const;

private:
    enum class Mode { Tone, Silence, File };
    std::int16_t fileSample(double position, int channel) const;

    Mode mode_ = Mode::Tone;
    double frequency_ = 440.0;
    double level_ = 0.5;
    // The file's samples, interleaved.
    std::vector<std::int16_t> samples_;
    int fileChannels_ = 0;
    double fileRate_ = 0;
    std::int64_t fileFrames_ = 0;
};

} // namespace platform
