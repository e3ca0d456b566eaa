#include "platform/media/AudioPlayer.h"

#include "tests/support/AudioTestSupport.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <random>

namespace {

using platform::AudioPlayer;
using namespace audio_test;

// An MP3 of `frames` frames of a 440 Hz tone, encoded by LAME at its defaults with its tag frame.
std::vector<std::uint8_t> mp3(std::int64_t frames, int rate = 44100, int channels = 2) {
    std::vector<short> pcm(static_cast<std::size_t>(frames * 2));
    for (std::int64_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_VBR(lame, vbr_default);
    lame_init_params(lame);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames * 5 / 4 + 7200 + 7200));
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), static_cast<int>(frames), out.data(),
                                              static_cast<int>(out.size()));
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    out.resize(static_cast<std::size_t>(size));
    unsigned char tag[2048];
    const auto tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    std::copy(tag, tag + tagSize, out.begin());
    lame_close(lame);
    return out;
}

class PlayerDelegate : public platform::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) override {
        finished.push_back(successfully);
        timeAtFinish = player.currentTime();
    }
    std::vector<bool> finished;
    double timeAtFinish = -1;
};

class AudioPlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioPlayer> makePlayer(double seconds) {
        const auto file = app_.home() / "sound.mp3";
        writeBytes(file, mp3(std::llround(seconds * 44100)));
        std::string error;
        auto player = AudioPlayer::create(file, error);
        EXPECT_TRUE(player) << error;
        if (player)
            player->setDelegate(delegate_);
        return player;
    }

    TestApp app_;
    std::shared_ptr<PlayerDelegate> delegate_ = std::make_shared<PlayerDelegate>();
};

TEST_F(AudioPlayerTest, TheDurationIsWhatDecodes) {
    struct Case {
        std::int64_t frames;
        int rate;
        int channels;
    };
    const Case cases[] = {{1, 44100, 2},      {1000, 44100, 2},  {44100, 44100, 2},
                          {154350, 44100, 2}, {22050, 22050, 1}, {96000, 48000, 1}};
    for (const auto& c : cases) {
        const auto bytes = mp3(c.frames, c.rate, c.channels);
        std::string error;
        auto player = AudioPlayer::create(bytes, error);
        ASSERT_TRUE(player) << c.frames << ": " << error;
        EXPECT_DOUBLE_EQ(player->duration(), static_cast<double>(c.frames) / c.rate) << c.frames;
        EXPECT_EQ(player->numberOfChannels(), c.channels);
        EXPECT_EQ(player->currentTime(), 0.0);
        EXPECT_FALSE(player->isPlaying());
    }
}

TEST_F(AudioPlayerTest, PlayingFollowsTheClockAndEndsAtTheDuration) {
    auto player = makePlayer(2.0);
    ASSERT_TRUE(player->prepareToPlay());
    ASSERT_TRUE(player->play());
    app_.clock().advance(0.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->pause();
    app_.clock().advance(10.0); // paused: the position stays, nothing ends
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    EXPECT_TRUE(delegate_->finished.empty());

    ASSERT_TRUE(player->play());
    app_.clock().advance(1.49);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 1.99, 1e-6); // the clock reads whole seconds since 1970 as a double
    EXPECT_TRUE(delegate_->finished.empty());
    app_.clock().advance(0.01);
    EXPECT_EQ(delegate_->finished, std::vector<bool>{true});
    EXPECT_EQ(delegate_->timeAtFinish, 0.0); // back at the start when the delegate hears of it
    EXPECT_FALSE(player->isPlaying());

    // The next play starts over and ends after the whole duration again, once.
    ASSERT_TRUE(player->play());
    app_.clock().advance(1.99);
    EXPECT_EQ(delegate_->finished.size(), 1u);
    app_.clock().advance(0.01);
    app_.clock().advance(5.0);
    EXPECT_EQ(delegate_->finished.size(), 2u);
}

TEST_F(AudioPlayerTest, StopKeepsThePositionAndCancelsTheEnd) {
    auto player = makePlayer(1.0);
    ASSERT_TRUE(player->play());
    app_.clock().advance(0.25);
    player->stop();
    app_.clock().advance(5.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.25);
    EXPECT_TRUE(delegate_->finished.empty());
    ASSERT_TRUE(player->play());
    app_.clock().advance(0.75);
    EXPECT_EQ(delegate_->finished.size(), 1u);
}

TEST_F(AudioPlayerTest, APlayerReplacedWhilePlayingTellsNothing) {
    auto player = makePlayer(1.0);
    ASSERT_TRUE(player->play());
    app_.clock().advance(0.5);
    player = makePlayer(3.0); // the first one goes
    app_.clock().advance(1.0);
    EXPECT_TRUE(delegate_->finished.empty());
    EXPECT_FALSE(player->isPlaying());
}

// A file is decoded as it is read: one far larger than the memory the player may take still gives its
// duration. The bulk is a tag before the sound, which is skipped rather than read.
TEST_F(AudioPlayerTest, AFileLargerThanTheMemoryAtHandStillPlays) {
    const auto file = app_.home() / "long.mp3";
    writeBehindLargeTag(file, mp3(44100), 200 << 20);
    ASSERT_GT(std::filesystem::file_size(file), 200u << 20);
    std::shared_ptr<AudioPlayer> player;
    std::string error;
    {
        ScopedDataLimit limit(64 << 20);
        player = AudioPlayer::create(file, error);
    }
    ASSERT_TRUE(player) << error;
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    player->setDelegate(delegate_);
    ASSERT_TRUE(player->play());
    app_.clock().advance(1.0);
    EXPECT_EQ(delegate_->finished, std::vector<bool>{true});
}

TEST_F(AudioPlayerTest, BytesThatAreNotAnMp3GiveNoPlayer) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(20000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    std::vector<std::int16_t> pcm(44100, 1000);
    const std::string html = "<html><body>404 Not Found</body></html>";
    const auto sound = mp3(44100);
    const std::vector<std::uint8_t> cases[] = {
        {},
        {html.begin(), html.end()},
        noise,
        wav(pcm, 44100, 1),
        {sound.begin(), sound.begin() + 100}, // the tag frame cut short
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(AudioPlayer::create(bytes, error)) << bytes.size();
        EXPECT_FALSE(error.empty()) << bytes.size();
    }
    std::string error;
    EXPECT_FALSE(AudioPlayer::create(app_.home() / "missing.mp3", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AudioPlayer::create(app_.home(), error)); // a folder
}

} // namespace
