/*
 * Builds the microphone source from its configuration and produces its samples on demand.
 * fromConfig validates the object and either keeps the default tone's fields, switches the mode,
 * or loads the whole WAV file into memory through readWav. read then computes any stretch of
 * frames from its start index alone and keeps no playback state, so frames may be asked for in any
 * order, at any rate and channel count.
 */
#include "platform/media/AudioInput.h"

#include "platform/core/Config.h"
#include "platform/media/MediaBytes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>

namespace platform {

namespace {

// Every call site below first checks that the 2 or 4 bytes lie inside the file.
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct WavAudio {
    int channels = 0;
    double rate = 0;
    std::vector<std::int16_t> samples;
};

// The 16-bit PCM samples of a RIFF WAVE file; nullopt with the reason otherwise. A data chunk whose size
// runs past the end of the file (as streaming writers leave it) is read to the end of the file.
std::optional<WavAudio> readWav(const std::filesystem::path& path, std::string& error) {
    const auto read = readMediaBytes(path, error);
    if (!read)
        return std::nullopt;
    const auto& bytes = *read;
    if (bytes.size() < 12 || std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(bytes.data() + 8), 4) != "WAVE") {
        error = path.string() + " is not a WAV file";
        return std::nullopt;
    }
    WavAudio wav;
    bool haveFormat = false;
    // Chunks are walked from just past the 12-byte RIFF header while a full 8-byte chunk header
    // fits. The first data chunk ends the walk, and chunks with other ids are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const std::size_t size = le32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = std::min(size, bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16) {
                error = path.string() + " has a short format chunk";
                return std::nullopt;
            }
            const auto* f = bytes.data() + body;
            auto format = le16(f);
            if (format == 0xFFFE && available >= 26)
                format = le16(f + 24); // WAVE_FORMAT_EXTENSIBLE: the sub-format's leading code
            wav.channels = le16(f + 2);
            wav.rate = le32(f + 4);
            // Bytes 14 and 15 hold bits per sample. A zero channel count is refused here because
            // the data chunk divides by it.
            if (format != 1 || le16(f + 14) != 16 || wav.channels == 0 || wav.rate <= 0) {
                error = path.string() + " is not 16-bit PCM";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = path.string() + " has its data before its format";
                return std::nullopt;
            }
            // Only whole frames are read: 10 bytes of stereo data give 10 / 4 = 2 frames (4
            // samples), and the last 2 bytes are dropped.
            const std::size_t frames = available / (2 * static_cast<std::size_t>(wav.channels));
            wav.samples.resize(frames * static_cast<std::size_t>(wav.channels));
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(le16(bytes.data() + body + 2 * i));
            return wav;
        }
        at = body + size + (size & 1); // chunks are padded to an even size
    }
    error = path.string() + " holds no sound data";
    return std::nullopt;
}

// A number member, the fallback when missing; nullopt when present but not a number in [low, high].
std::optional<double> number(const Json& value, const char* key, double fallback, double low, double high) {
    const auto it = value.find(key);
    if (it == value.end())
        return fallback;
    if (!it->is_number())
        return std::nullopt;
    const double v = it->get<double>();
    // A NaN fails both comparisons and is refused like an out-of-range value. A member of another
    // JSON type is refused rather than replaced by the fallback.
    if (!(v >= low && v <= high))
        return std::nullopt;
    return v;
}

} // namespace

std::unique_ptr<AudioInput> AudioInput::fromConfig(const Json& value, std::string& error) {
    auto input = std::make_unique<AudioInput>();
    // A null value means no "audioInput" was given, which is the default tone: 440 Hz at half
    // level.
    if (value.is_null())
        return input;
    if (!value.is_object()) {
        error = "\"audioInput\" is not an object";
        return nullptr;
    }
    const std::string mode = json::text(value, "mode");
    // An object with no mode is a tone, and any missing number is taken from the defaults already
    // in input.
    if (mode == "tone" || mode.empty()) {
        const auto frequency = number(value, "frequency", input->frequency_, 1e-3, 1e6);
        const auto level = number(value, "level", input->level_, 0.0, 1.0);
        if (!frequency || !level) {
            error = "\"audioInput\" needs a positive \"frequency\" and a \"level\" from 0 to 1";
            return nullptr;
        }
        input->frequency_ = *frequency;
        input->level_ = *level;
    } else if (mode == "silence") {
        input->mode_ = Mode::Silence;
    } else if (mode == "file") {
        std::filesystem::path path = json::text(value, "file");
        if (path.empty()) {
            error = "\"audioInput\" names no \"file\"";
            return nullptr;
        }
        if (path.is_relative())
            path = Config::assetsDir() / path;
        auto wav = readWav(path, error);
        if (!wav)
            return nullptr;
        input->mode_ = Mode::File;
        input->fileChannels_ = wav->channels;
        input->fileRate_ = wav->rate;
        // samples holds whole frames only, so this division is exact.
        input->fileFrames_ = static_cast<std::int64_t>(wav->samples.size()) / wav->channels;
        input->samples_ = std::move(wav->samples);
    } else {
        error = "unknown \"audioInput\" mode \"" + mode + "\"";
        return nullptr;
    }
    return input;
}

std::int16_t AudioInput::fileSample(double position, int channel) const {
    // A channel past the file's last repeats the last one; for a mono file, every output channel
    // gets channel 0.
    const int c = std::min(channel, fileChannels_ - 1);
    const auto at = [&](std::int64_t frame) -> double {
        // Frames before the start or past the end read as silence, which is how the file plays
        // once and then stops; the last frame interpolates toward 0.
        if (frame < 0 || frame >= fileFrames_)
            return 0.0;
        return samples_[static_cast<std::size_t>(frame * fileChannels_ + c)];
    };
    const double whole = std::floor(position);
    const auto frame = static_cast<std::int64_t>(whole);
    const double fraction = position - whole;
    if (fraction == 0.0)
        return static_cast<std::int16_t>(at(frame));
    // Linear interpolation between the two neighbouring frames: enough for a stand-in microphone.
    return static_cast<std::int16_t>(std::lround(at(frame) * (1.0 - fraction) + at(frame + 1) * fraction));
}

void AudioInput::read(std::int64_t first, std::size_t frames, double rate, int channels, std::int16_t* out) const {
    const auto count = frames * static_cast<std::size_t>(channels);
    switch (mode_) {
    case Mode::Silence:
        std::fill(out, out + count, std::int16_t{0});
        return;
    case Mode::Tone:
        for (std::size_t i = 0; i < frames; ++i) {
            // The phase from the frame number alone, so a long recording does not drift.
            const double cycles = frequency_ * static_cast<double>(first + static_cast<std::int64_t>(i)) / rate;
            // Keeping only the fraction of a cycle holds sin's argument below 2π. For example, at
            // 440 Hz and 44100 frames a second, frame 44100 is exactly 440 cycles, so the phase is
            // 0.
            const double phase = 2.0 * std::numbers::pi * (cycles - std::floor(cycles));
            // At the default level of 0.5, the peak is lround(16383.5) = 16384.
            const auto sample = static_cast<std::int16_t>(std::lround(level_ * 32767.0 * std::sin(phase)));
            std::fill(out + i * channels, out + (i + 1) * channels, sample);
        }
        return;
    case Mode::File:
        for (std::size_t i = 0; i < frames; ++i) {
            // The output frame is mapped to file time: for a 22050 Hz file read at 44100, output
            // frame 3 is position 1.5, halfway between file frames 1 and 2.
            const double position = static_cast<double>(first + static_cast<std::int64_t>(i)) * fileRate_ / rate;
            for (int c = 0; c < channels; ++c)
                out[i * channels + c] = fileSample(position, c);
        }
        return;
    }
}

} // namespace platform
