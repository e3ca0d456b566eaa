#include "media/KWMp3Converter.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using platform::AudioRecorder;
using namespace audio_test;

constexpr std::size_t kHeader = AudioRecorder::kHeaderBytes;

class KWMp3ConverterTest : public ::testing::Test {
protected:
    KWMp3ConverterTest() {
        platform::AudioSession::sharedInstance()->setCategory(platform::AudioSession::Category::PlayAndRecord);
        app_.context().config().set(platform::AudioInput::kConfigKey,
                                    {{"mode", "tone"}, {"frequency", 440}, {"level", 0.5}});
        std::string error;
        recorder_ = AudioRecorder::create(recording_, {}, error);
    }

    // Converts on the converter's own thread and waits on the main run loop for the completion.
    std::optional<KWMp3Converter::Result> convert() {
        std::optional<KWMp3Converter::Result> result;
        bool onMainThread = false;
        KWMp3Converter::start(recording_, mp3_, [&](const KWMp3Converter::Result& r) {
            result = r;
            onMainThread = app_.runLoop().isMainThread();
        });
        EXPECT_FALSE(result) << "the completion ran inside start()";
        EXPECT_TRUE(app_.runUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(onMainThread);
        return result;
    }

    TestApp app_;
    std::filesystem::path recording_ = app_.context().sandbox().tmp() / "RecordedFile";
    std::filesystem::path mp3_ = app_.context().sandbox().documents() / "202512060805591234.mp3";
    std::shared_ptr<AudioRecorder> recorder_;
};

TEST_F(KWMp3ConverterTest, ARecordedToneBecomesAnMp3OfTheSameLength) {
    // 2.5 s, a pause, then 1.5 s more: 4 s in one file, across many of the converter's reads.
    ASSERT_TRUE(recorder_ && recorder_->record());
    app_.clock().advance(2.5);
    recorder_->pause();
    app_.clock().advance(1.0);
    ASSERT_TRUE(recorder_->record());
    app_.clock().advance(1.5);
    recorder_->stop();
    const std::int64_t recorded = 4 * 44100;
    ASSERT_EQ(std::filesystem::file_size(recording_), kHeader + recorded * 4);

    const auto result = convert();
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->succeeded) << result->error;
    EXPECT_TRUE(result->error.empty());

    const auto decoded = decodeMp3(readBytes(mp3_));
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.channels, 2);
    // Exactly the recorded frames: the encoder's tag tells the decoder its delay and padding. (Without it
    // the file would decode two to three MP3 frames longer; the header read as sound adds 1024 frames.)
    EXPECT_EQ(decoded.frames(), recorded);
    // The sound is the tone, not the header read as samples nor silence.
    EXPECT_NEAR(upwardCrossings(decoded.samples, 2), 440 * 4, 4);
    double power = 0;
    for (auto s : decoded.samples)
        power += static_cast<double>(s) * s;
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(decoded.samples.size())), 0.5 * 32767 / std::sqrt(2.0), 500);
    // Nothing but the MP3 was made; the recording stays for the next conversion.
    EXPECT_TRUE(std::filesystem::exists(recording_));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mp3_.parent_path()), {}), 1);
}

TEST_F(KWMp3ConverterTest, ARecordingWithoutSoundMakesNoMp3) {
    struct Case {
        const char* name;
        std::optional<std::size_t> size; // of the recording; nullopt: none at all
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"cut inside its header", 100},
        {"header only", kHeader},
        {"less than one frame", kHeader + 3},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(recording_);
        if (c.size) {
            ASSERT_TRUE(recorder_->prepareToRecord());
            recorder_->stop();
            std::filesystem::resize_file(recording_, *c.size);
        }
        const auto result = convert();
        ASSERT_TRUE(result) << c.name;
        EXPECT_FALSE(result->succeeded) << c.name;
        EXPECT_FALSE(result->error.empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(mp3_)) << c.name;
    }
}

TEST_F(KWMp3ConverterTest, AnMp3ThatCannotBeCreatedOrWrittenIsNotLeftBehind) {
    ASSERT_TRUE(recorder_ && recorder_->record());
    app_.clock().advance(4.0);
    recorder_->stop();

    // Cannot be created: the folder it would go in is a regular file, which stays as it was.
    const auto plain = app_.context().sandbox().documents() / "plain";
    writeBytes(plain, std::vector<std::uint8_t>{'x'});
    mp3_ = plain / "202512060805591234.mp3";
    auto result = convert();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(readBytes(plain), std::vector<std::uint8_t>{'x'});

    // A folder in its place is not an MP3 to create, and is not removed either.
    mp3_ = app_.context().sandbox().documents() / "taken.mp3";
    std::filesystem::create_directory(mp3_);
    result = convert();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->succeeded);
    EXPECT_TRUE(std::filesystem::is_directory(mp3_));

    // The disk fills up part way: the partial MP3 is removed.
    mp3_ = app_.context().sandbox().documents() / "202512060805591235.mp3";
    {
        ScopedFileSizeLimit full(2000);
        const auto synchronous = KWMp3Converter::convert(recording_, mp3_);
        EXPECT_FALSE(synchronous.succeeded);
        EXPECT_FALSE(synchronous.error.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(mp3_));
    // With room again, the same recording converts.
    result = convert();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->succeeded) << result->error;
    EXPECT_GT(std::filesystem::file_size(mp3_), 2000u);
}

} // namespace
