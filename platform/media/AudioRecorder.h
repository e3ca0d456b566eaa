#pragma once

#include "platform/core/Clock.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioRecorderDelegate.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Context;

// The platform's audio recorder, over the stand-in microphone (AudioInput, chosen in the configuration).
//
// The recording file is the platform's linear-PCM container (CAF): a header of exactly kHeaderBytes (file
// header, format description, padding, and the opening of the data chunk), then the interleaved 16-bit
// little-endian samples. prepareToRecord() writes the header alone; stop() writes the data size into it.
//
// Time is the Context's clock: a recording holds the samples of the time that passed on the clock while it
// was recording, none of the time it was paused. Samples are written when the recorder is paused, stopped,
// asked for its time, or destroyed, so a test that advances a manual clock gets them all.
//
// The input is the configuration's when the recorder is made.
//
// Thread rules: made and used on the main thread; delegate calls are posted to the main run loop and are
// dropped once the recorder is gone.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr std::size_t kHeaderBytes = 4096;

    // The platform's recording settings (the keys of its settings dictionary).
    struct Settings {
        static constexpr std::uint32_t kFormatLinearPCM = 0x6C70636D; // 'lpcm'
        std::uint32_t formatId = kFormatLinearPCM;
        double sampleRate = 44100.0;
        int numberOfChannels = 2;
        int encoderBitRate = 0; // kept as given: linear PCM is not encoded
        int linearPcmBitDepth = 16;
        int encoderAudioQuality = 64; // kept as given (64: medium)
    };

    // A recorder of `file`; nullptr, with the reason in `error`, when the settings are not 16-bit linear
    // PCM of 1 or 2 channels at a positive rate, or the configured input cannot be used. Nothing is written
    // until prepareToRecord() or record(). Needs a current Context.
    static std::shared_ptr<AudioRecorder> create(std::filesystem::path file, const Settings& settings,
                                                 std::string& error);
    AudioRecorder(Key, std::filesystem::path file, const Settings& settings, std::unique_ptr<AudioInput> input);
    ~AudioRecorder(); // a recording under way is stopped and its file finished, without delegate calls
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Creates (or truncates) the file and writes the header; false when the file cannot be written. While
    // a recording is under way it does nothing and answers true.
    bool prepareToRecord();
    // Starts a recording (preparing a new file when none is prepared) or resumes a paused one. False when
    // the audio session's category does not allow recording or the file cannot be prepared.
    bool record();
    void pause();
    // Ends the recording and finishes its file; a recording that was started is reported to the delegate.
    void stop();

    bool isRecording() const { return state_ == State::Recording; }
    // Seconds of sound in the recording under way (recording or paused); 0 otherwise.
    double currentTime() const;
    const std::filesystem::path& url() const { return file_; }
    const Settings& settings() const { return settings_; }

    // Metering is kept as a flag: no screen reads the levels.
    void setMeteringEnabled(bool enabled) { meteringEnabled_ = enabled; }
    bool isMeteringEnabled() const { return meteringEnabled_; }

    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    enum class State { Idle, Prepared, Recording, Paused, Stopped };
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    // The input frame that plays at `t`, counted from the start of the recording.
    std::int64_t inputFrameAt(TimePoint t) const;
    // Writes the samples of the time recorded since the last write; false (recording stopped, delegate
    // told) when the file cannot take them.
    bool catchUp();
    // Writes the data size into the header and closes the file; false when that fails.
    bool finishFile();
    void fail(const std::string& error);
    void tellDelegate(bool finished, bool successfully, std::string error);
    // For the thread rule's assertions (on in debug builds).
    bool onMainThread() const;

    std::filesystem::path file_;
    Settings settings_;
    std::unique_ptr<AudioInput> input_;
    std::shared_ptr<Clock> clock_;
    std::weak_ptr<Context> context_;
    std::weak_ptr<AudioRecorderDelegate> delegate_;
    bool meteringEnabled_ = false;

    State state_ = State::Idle;
    std::unique_ptr<std::FILE, FileCloser> out_;
    TimePoint inputStart_ = 0;        // when the input started for this recording
    std::int64_t nextInputFrame_ = 0; // the first input frame not yet taken
    std::int64_t framesWritten_ = 0;
    std::vector<std::int16_t> buffer_;
};

} // namespace platform
