/*
 * Tests the audio recorder inside a test app whose clock and run loop the tests drive by hand.
 * Each test sets the input source (a tone, silence or a WAV file) in the app's config and builds a
 * recorder for 44100 Hz, 16-bit stereo. It then calls record, pause and stop while advancing the
 * clock, and reads back the written file. The checks cover the CAF header, file sizes that follow
 * the recorded time, the samples each input gives, refusal of bad inputs, settings, session
 * categories and planted links, and delegate calls that arrive only on the run loop.
 */
#include "platform/media/AudioRecorder.h"

#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/media/AudioSession.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

using platform::AudioRecorder;
using platform::AudioSession;
using platform::Json;
using namespace audio_test;

// Bytes before the first sample; expected file sizes are kHeader plus 4 bytes per recorded frame
// (2 channels of 2 bytes).
constexpr std::size_t kHeader = AudioRecorder::kHeaderBytes;

// Keeps every delegate call in arrival order, so tests can count them and see whether they came
// before or after the run loop ran.
class RecorderDelegate : public platform::AudioRecorderDelegate {
public:
    void audioRecorderDidFinishRecording(AudioRecorder&, bool successfully) override {
        finished.push_back(successfully);
    }
    void audioRecorderEncodeErrorDidOccur(AudioRecorder&, const std::string& error) override {
        errors.push_back(error);
    }
    std::vector<bool> finished;
    std::vector<std::string> errors;
};

// Reads `size` bytes from `at` as one big-endian unsigned number, the byte order of the CAF header
// fields; bytes 00 01 with size 2 give 1. bytes.at throws past the end rather than reading beyond
// the vector.
std::uint64_t big(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// The four-character chunk type at `at`, such as "caff" or "desc".
std::string tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return {reinterpret_cast<const char*>(bytes.data() + at), 4};
}

// The recorded samples after the header, interleaved.
std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& file) {
    // Expects a file at least kHeader long; an odd trailing byte is dropped by the division. The
    // bytes are copied raw, in host byte order.
    std::vector<std::int16_t> samples((file.size() - kHeader) / 2);
    std::memcpy(samples.data(), file.data() + kHeader, samples.size() * 2);
    return samples;
}

class AudioRecorderTest : public ::testing::Test {
protected:
    // Every test starts with a session category that allows recording;
    // RecordingNeedsTheSessionToAllowIt changes it.
    AudioRecorderTest() { AudioSession::sharedInstance()->setCategory(AudioSession::Category::PlayAndRecord); }

    // The recorder the recording screens make: 44100 Hz, 2 channels, 16 bits into tmp/RecordedFile.
    std::shared_ptr<AudioRecorder> makeRecorder(const Json& input = Json::object({{"mode", "tone"}})) {
        // The input goes into the config before create, because create fails on an input it cannot
        // use.
        app_.context().config().set(platform::AudioInput::kConfigKey, input);
        AudioRecorder::Settings settings;
        settings.sampleRate = 44100.0;
        settings.numberOfChannels = 2;
        settings.encoderBitRate = 12800;
        settings.linearPcmBitDepth = 16;
        settings.encoderAudioQuality = 64;
        std::string error;
        auto recorder = AudioRecorder::create(file_, settings, error);
        // EXPECT rather than ASSERT, so a failure is logged and the caller still gets the null
        // recorder back.
        EXPECT_TRUE(recorder) << error;
        if (recorder)
            recorder->setDelegate(delegate_);
        return recorder;
    }

    // Records `seconds` on the clock and stops; the file's samples.
    std::vector<std::int16_t> recordFor(const Json& input, double seconds) {
        auto recorder = makeRecorder(input);
        // An empty result means the recorder was not made or refused to record.
        if (!recorder || !recorder->record())
            return {};
        // The recording's length comes from the test clock, so `seconds` at 44100 Hz gives 44100 *
        // seconds frames.
        app_.clock().advance(seconds);
        recorder->stop();
        return samplesOf(readBytes(file_));
    }

    TestApp app_;
    // The recording lives in the app's sandbox tmp folder; tests read it after stopping.
    std::filesystem::path file_ = app_.context().sandbox().tmp() / "RecordedFile";
    std::shared_ptr<RecorderDelegate> delegate_ = std::make_shared<RecorderDelegate>();
};

TEST_F(AudioRecorderTest, PreparingWritesTheHeaderAloneAndAStopLeavesIt) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->prepareToRecord());
    auto bytes = readBytes(file_);
    ASSERT_EQ(bytes.size(), kHeader);
    EXPECT_EQ(tag(bytes, 0), "caff");
    EXPECT_EQ(big(bytes, 4, 2), 1u);  // version
    EXPECT_EQ(tag(bytes, 8), "desc"); // the format: 44100 Hz, little-endian 16-bit integer stereo
    // The desc chunk's size: an 8-byte sample rate plus six 4-byte fields is 32.
    EXPECT_EQ(big(bytes, 12, 8), 32u);
    // The sample rate is stored as the bits of a big-endian double.
    EXPECT_EQ(std::bit_cast<double>(big(bytes, 20, 8)), 44100.0);
    EXPECT_EQ(tag(bytes, 28), "lpcm");
    // The format flags field.
    EXPECT_EQ(big(bytes, 32, 4), 2u);
    EXPECT_EQ(big(bytes, 36, 4), 4u); // bytes per packet
    EXPECT_EQ(big(bytes, 40, 4), 1u); // frames per packet
    EXPECT_EQ(big(bytes, 44, 4), 2u); // channels
    // Bits per channel.
    EXPECT_EQ(big(bytes, 48, 4), 16u);
    EXPECT_EQ(tag(bytes, 52), "free"); // padding up to the data chunk
    // The free chunk starts at 52 and its content at 64 (after a 4-byte type and 8-byte size), so
    // it pads out exactly to the 16-byte data chunk header at kHeader - 16.
    EXPECT_EQ(64 + big(bytes, 56, 8), kHeader - 16);
    // The data chunk header is a 4-byte type, an 8-byte size and a 4-byte edit count.
    EXPECT_EQ(tag(bytes, kHeader - 16), "data");
    EXPECT_EQ(big(bytes, kHeader - 12, 8), ~std::uint64_t{0}); // length not known yet

    // Stopping a recorder that never recorded leaves the header-only file and reports nothing.
    recorder->stop();
    app_.runLoop().runUntilIdle();
    bytes = readBytes(file_);
    EXPECT_EQ(bytes.size(), kHeader);
    // After the stop the size is 4: the edit count and no samples.
    EXPECT_EQ(big(bytes, kHeader - 12, 8), 4u);
    EXPECT_TRUE(delegate_->finished.empty());
}

TEST_F(AudioRecorderTest, RecordsTheTimeThatPassesOnTheClockWhileRecording) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    EXPECT_TRUE(recorder->isRecording());
    app_.clock().advance(1.5);
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 1.5);
    recorder->pause();
    EXPECT_FALSE(recorder->isRecording());
    app_.clock().advance(5.0); // paused: not recorded
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 1.5);
    ASSERT_TRUE(recorder->record());
    app_.clock().advance(0.25);
    recorder->stop();
    // Stopping resets the reported time to zero.
    EXPECT_EQ(recorder->currentTime(), 0.0);

    const auto bytes = readBytes(file_);
    // 1.5 s before the pause plus 0.25 s after it; the 5 s paused are left out.
    const std::uint64_t frames = 77175; // 1.75 s at 44100 Hz
    EXPECT_EQ(bytes.size(), kHeader + frames * 4);
    // The chunk size counts the 4-byte edit count plus the samples.
    EXPECT_EQ(big(bytes, kHeader - 12, 8), 4 + frames * 4); // the data size, with the edit count
    // The delegate hears of the end on the run loop, once.
    EXPECT_TRUE(delegate_->finished.empty());
    // The finish report is queued, so it arrives only once the run loop runs.
    app_.runLoop().runUntilIdle();
    EXPECT_EQ(delegate_->finished, std::vector<bool>{true});
    EXPECT_TRUE(delegate_->errors.empty());
}

TEST_F(AudioRecorderTest, TheInputIsTheConfiguredToneSilenceOrFile) {
    // A tone: 1 kHz at a quarter of full scale, the same on both channels.
    auto samples = recordFor({{"mode", "tone"}, {"frequency", 1000}, {"level", 0.25}}, 2.0);
    // 2 s is 88200 frames of two samples each.
    ASSERT_EQ(samples.size(), 2u * 88200);
    // 1000 Hz for 2 s is 2000 cycles, within one for where the recording starts.
    EXPECT_NEAR(upwardCrossings(samples, 2), 2000, 1);
    // The peak is the level times full scale, rounded: 0.25 * 32767 = 8191.75 becomes 8192.
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), std::lround(0.25 * 32767));
    for (std::size_t i = 0; i < samples.size(); i += 2)
        ASSERT_EQ(samples[i], samples[i + 1]) << i;

    samples = recordFor({{"mode", "silence"}}, 0.5);
    ASSERT_EQ(samples.size(), 2u * 22050);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));

    // A stereo file at the recording's rate comes through sample for sample, then silence.
    std::vector<std::int16_t> stereo;
    // 4410 frames (0.1 s) with a ramp on the left channel and its negation on the right.
    for (int i = 0; i < 4410; ++i)
        stereo.insert(stereo.end(), {static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)});
    writeBytes(app_.home() / "stereo.wav", wav(stereo, 44100, 2));
    samples = recordFor({{"mode", "file"}, {"file", (app_.home() / "stereo.wav").string()}}, 0.2);
    // 0.2 s is 8820 frames, twice the file's length, so the second half shows what follows the
    // file's end.
    ASSERT_EQ(samples.size(), 2u * 8820);
    EXPECT_TRUE(std::equal(stereo.begin(), stereo.end(), samples.begin()));
    EXPECT_TRUE(std::all_of(samples.begin() + 8820, samples.end(), [](std::int16_t s) { return s == 0; }));

    // A mono file at half the rate feeds both channels, resampled: 441 Hz stays 441 Hz.
    std::vector<std::int16_t> mono(22050);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<std::int16_t>(std::lround(10000 * std::sin(2 * M_PI * 441 * i / 22050.0)));
    writeBytes(app_.home() / "mono.wav", wav(mono, 22050, 1));
    samples = recordFor({{"mode", "file"}, {"file", (app_.home() / "mono.wav").string()}}, 1.0);
    ASSERT_EQ(samples.size(), 2u * 44100);
    EXPECT_NEAR(upwardCrossings(samples, 2, 0), 441, 1);
    EXPECT_NEAR(upwardCrossings(samples, 2, 1), 441, 1);
    // At half the rate, output frame 20 is input frame 10; index 2 * 20 is its left sample.
    EXPECT_EQ(samples[2 * 20], mono[10]); // even frames fall on the file's frames

    // A relative path is a file of the assets folder.
    const char* oldAssets = std::getenv("HARBOR_QUILL_ASSETS");
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    const std::string restore = oldAssets ? oldAssets : "";
    ::setenv("HARBOR_QUILL_ASSETS", app_.home().c_str(), 1);
    // The relative name is looked up in the folder the variable now points at, the app's home.
    samples = recordFor({{"mode", "file"}, {"file", "stereo.wav"}}, 0.1);
    // Restores the variable, or unsets it if it had no value, so later tests see the environment
    // as before.
    oldAssets ? ::setenv("HARBOR_QUILL_ASSETS", restore.c_str(), 1) : ::unsetenv("HARBOR_QUILL_ASSETS");
    // 0.1 s is 4410 frames, the whole file.
    ASSERT_EQ(samples.size(), 2u * 4410);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), stereo.begin()));
}

TEST_F(AudioRecorderTest, APauseMissesWhatTheInputPlaysMeanwhile) {
    std::vector<std::int16_t> ramp(44100);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i % 30000);
    writeBytes(app_.home() / "ramp.wav", wav(ramp, 44100, 1));
    auto recorder = makeRecorder({{"mode", "file"}, {"file", (app_.home() / "ramp.wav").string()}});
    ASSERT_TRUE(recorder->record());
    app_.clock().advance(0.1);
    recorder->pause();
    app_.clock().advance(0.1);
    ASSERT_TRUE(recorder->record());
    app_.clock().advance(0.1);
    recorder->stop();
    const auto samples = samplesOf(readBytes(file_));
    // Only the 0.2 s spent recording is kept: 8820 frames.
    ASSERT_EQ(samples.size(), 2u * 8820);
    EXPECT_EQ(samples[2 * 4409], 4409);
    // The 0.1 s pause skipped frames 4410 to 8819, because the input kept playing.
    EXPECT_EQ(samples[2 * 4410], 8820); // resumed where the input had got to
    // 8820 + 4409, the last frame of the second stretch.
    EXPECT_EQ(samples.back(), 13229);
}

TEST_F(AudioRecorderTest, AnInputOrSettingsThatCannotBeUsedGiveNoRecorder) {
    writeBytes(app_.home() / "text.wav", std::vector<std::uint8_t>{'<', 'h', 't', 'm', 'l', '>'});
    // A valid WAV, but with 8-bit samples.
    writeBytes(app_.home() / "8bit.wav", wav({1, 2, 3, 4}, 8000, 1, 8));
    const Json inputs[] = {
        {{"mode", "radio"}},
        {{"mode", "tone"}, {"level", 1.5}},
        {{"mode", "tone"}, {"frequency", "loud"}},
        {{"mode", "file"}},
        {{"mode", "file"}, {"file", (app_.home() / "missing.wav").string()}},
        {{"mode", "file"}, {"file", (app_.home() / "text.wav").string()}},
        {{"mode", "file"}, {"file", (app_.home() / "8bit.wav").string()}},
        {{"mode", "file"}, {"file", app_.home().string()}}, // a folder
    };
    for (const auto& input : inputs) {
        app_.context().config().set(platform::AudioInput::kConfigKey, input);
        std::string error;
        EXPECT_FALSE(AudioRecorder::create(file_, {}, error)) << input.dump();
        EXPECT_FALSE(error.empty()) << input.dump();
    }

    // A usable tone input, so the failures below come from the settings alone.
    app_.context().config().set(platform::AudioInput::kConfigKey, {{"mode", "tone"}});
    const auto withSettings = [](auto change) {
        AudioRecorder::Settings settings;
        change(settings);
        return settings;
    };
    const AudioRecorder::Settings settings[] = {
        withSettings([](auto& s) { s.formatId = 0x61616320; }), // 'aac '
        withSettings([](auto& s) { s.linearPcmBitDepth = 24; }),
        withSettings([](auto& s) { s.numberOfChannels = 3; }),
        withSettings([](auto& s) { s.sampleRate = 0; }),
    };
    for (const auto& s : settings) {
        std::string error;
        EXPECT_FALSE(AudioRecorder::create(file_, s, error));
        EXPECT_FALSE(error.empty());
    }
    // No failed create leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(AudioRecorderTest, RecordingNeedsTheSessionToAllowIt) {
    auto session = AudioSession::sharedInstance();
    session->setCategory(AudioSession::Category::Playback);
    auto recorder = makeRecorder();
    // Under Playback the recorder refuses to record and creates no file.
    EXPECT_FALSE(recorder->record());
    EXPECT_FALSE(std::filesystem::exists(file_));

    EXPECT_TRUE(session->setCategory(AudioSession::Category::PlayAndRecord));
    EXPECT_TRUE(session->setActive(true));
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(recorder->record());

    // Each app has its own session, in the platform's default state.
    {
        // Making another app switches the shared session to that app's own session.
        TestApp other;
        EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSession::Category::SoloAmbient);
        EXPECT_FALSE(AudioSession::sharedInstance()->isActive());
    }
    // Once the other app is gone, this app's context must be made current again to reach its
    // session.
    app_.context().makeCurrent();
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSession::Category::PlayAndRecord);
}

TEST_F(AudioRecorderTest, RecordingAgainAfterAStopReplacesTheFile) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    app_.clock().advance(2.0);
    recorder->stop();
    recorder->stop(); // a second stop changes nothing
    // 2 s is 88200 frames of 4 bytes.
    EXPECT_EQ(readBytes(file_).size(), kHeader + 2 * 44100 * 4);

    ASSERT_TRUE(recorder->record());
    app_.clock().advance(0.5);
    recorder->stop();
    // Recording again starts the file over, so only the 0.5 s remains.
    EXPECT_EQ(readBytes(file_).size(), kHeader + 22050 * 4);
    app_.runLoop().runUntilIdle();
    EXPECT_EQ(delegate_->finished, (std::vector<bool>{true, true}));
}

TEST_F(AudioRecorderTest, ARecorderGoneWhileRecordingLeavesAFinishedFile) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    app_.clock().advance(1.0);
    // Dropping the last reference ends the recording and writes the data size as a stop would, but
    // the delegate hears nothing.
    recorder.reset();
    app_.runLoop().runUntilIdle();
    const auto bytes = readBytes(file_);
    EXPECT_EQ(bytes.size(), kHeader + 44100 * 4);
    EXPECT_EQ(big(bytes, kHeader - 12, 8), 4u + 44100 * 4);
    EXPECT_TRUE(delegate_->finished.empty());
}

TEST_F(AudioRecorderTest, AFileThatCannotBeWrittenStopsTheRecording) {
    // Cannot be created: its folder is a regular file.
    writeBytes(app_.home() / "plain", std::vector<std::uint8_t>{1});
    std::string error;
    // Create succeeds; the bad path shows only when the file is opened by prepare or record.
    auto unwritable = AudioRecorder::create(app_.home() / "plain" / "RecordedFile", {}, error);
    ASSERT_TRUE(unwritable) << error;
    EXPECT_FALSE(unwritable->prepareToRecord());
    EXPECT_FALSE(unwritable->record());

    // Fills up while recording: the recording stops and the delegate hears of the error.
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    app_.clock().advance(1.0);
    {
        // The limit holds only while pause writes the buffered second, which is 176400 bytes, far
        // past 1000.
        ScopedFileSizeLimit full(kHeader + 1000);
        recorder->pause();
    }
    EXPECT_FALSE(recorder->isRecording());
    // The error already ended the recording, so this stop adds no finish report.
    recorder->stop(); // already ended: nothing more to report
    app_.runLoop().runUntilIdle();
    ASSERT_EQ(delegate_->errors.size(), 1u);
    EXPECT_TRUE(delegate_->finished.empty());
}

// A link planted at the recording's file, a symbolic one or a second name of a file elsewhere: nothing is
// recorded, and the file it leads to keeps what it had.
TEST_F(AudioRecorderTest, ALinkAtTheFileIsNeverRecordedThrough) {
    const auto target = app_.home() / "not-the-apps";
    writeFile(target, "kept");
    std::filesystem::create_directories(file_.parent_path());
    for (const PlantedLink kind : {PlantedLink::Symbolic, PlantedLink::Hard}) {
        SCOPED_TRACE(kind == PlantedLink::Hard ? "hard link" : "symbolic link");
        // Puts a link of this kind at the recording's path, leading to the target.
        plantLink(kind, target, file_);
        auto recorder = makeRecorder();
        EXPECT_FALSE(recorder->prepareToRecord());
        EXPECT_FALSE(recorder->record());
        // Time passes and the recorder is stopped and destroyed, so any late write would reach the
        // target before the check.
        app_.clock().advance(1.0);
        recorder->stop();
        recorder.reset();
        EXPECT_TRUE(readFile(target) == "kept") << "recorded through the link";
    }
}

} // namespace
