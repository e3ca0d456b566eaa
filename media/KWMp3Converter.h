#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

// Converts the recorder's temporary recording into an MP3 file with LAME: every byte after the recorder's
// header is taken as interleaved 16-bit stereo samples at 44100 Hz and encoded at LAME's default
// variable bit rate. The encoder's tag frame (its VBR table and the delay and padding that let a decoder
// give back exactly the recorded samples) is written over the blank first frame the encoder reserves for it.
//
// A conversion that cannot finish (the recording is missing or holds no sound, the MP3 cannot be created
// or written, the encoder fails) writes the reason to the console, removes what it wrote of the MP3 and
// reports the failure: a failed conversion never leaves an MP3 behind. So does one the app stops as it quits
// (Context::requestStop): the recording stays in the recorder's file.
//
// Thread rules: start() on the main thread; convert() on any thread (start() runs it on a detached one).
class KWMp3Converter {
public:
    struct Result {
        bool succeeded = false;
        std::string error; // why it failed; empty on success
    };
    using Completion = std::function<void(const Result&)>;

    static constexpr int kSampleRate = 44100;
    static constexpr int kVbrMode = 4; // LAME's default variable-bit-rate mode
    static constexpr std::size_t kFramesPerRead = 8192;
    static constexpr std::size_t kBytesPerFrame = 4; // 16-bit stereo
    // LAME's worst case for one call: 1.25 times the samples per channel, plus 7200 bytes.
    static constexpr std::size_t kMp3BufferBytes = kFramesPerRead * 5 / 4 + 7200;

    // Converts `recording` into `mp3` on a thread of its own, which stops when the current Context is asked
    // to; `completion` then runs on the main queue of that Context (and not at all once it is gone).
    static void start(std::filesystem::path recording, std::filesystem::path mp3, Completion completion);

    // The conversion itself, on the calling thread; it stops (and fails) once `stop` is requested.
    static Result convert(const std::filesystem::path& recording, const std::filesystem::path& mp3,
                          std::stop_token stop = {});

    // Tests hold a conversion started by start() back: `hold` runs on its thread before it encodes, given the
    // conversion's stop token. Empty: none (the default).
    static void setHoldForTesting(std::function<void(std::stop_token)> hold);
};
