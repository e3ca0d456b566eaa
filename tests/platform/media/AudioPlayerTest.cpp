#include "platform/media/AudioPlayer.h"

#include "platform/media/Mp3FrameHeader.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <random>

namespace {

using platform::AudioPlayer;
using namespace audio_test;

// An MP3 of `frames` frames of a 440 Hz tone, encoded by LAME at its defaults (or at a constant `kbps`) with
// its tag frame (the Xing/Info frame at the start, which gives the frame count and the encoder's delay and
// padding), or without one.
std::vector<std::uint8_t> mp3(std::int64_t frames, int rate = 44100, int channels = 2, bool withTag = true,
                              int kbps = 0) {
    std::vector<short> pcm(static_cast<std::size_t>(frames * 2));
    for (std::int64_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_VBR(lame, kbps ? vbr_off : vbr_default);
    if (kbps)
        lame_set_brate(lame, kbps);
    lame_set_bWriteVbrTag(lame, withTag ? 1 : 0);
    lame_init_params(lame);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames * 5 / 4 + 7200 + 7200));
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), static_cast<int>(frames), out.data(),
                                              static_cast<int>(out.size()));
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    out.resize(static_cast<std::size_t>(size));
    if (withTag) {
        unsigned char tag[2048];
        const auto tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        std::copy(tag, tag + tagSize, out.begin());
    }
    lame_close(lame);
    return out;
}

// `count` frames of silence in layer I or II, which a decoder reads from a body of zeros (no bits given to
// any band): the header's bytes 1 to 3 as given, every other frame padded, so `bytes` and `paddedBytes` long.
std::vector<std::uint8_t> silentFrames(std::uint8_t versionAndLayer, std::uint8_t rateByte, std::uint8_t modeByte,
                                       std::size_t bytes, std::size_t paddedBytes, int count) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i) {
        const bool padded = i % 2 == 1;
        const auto at = out.size();
        out.resize(at + (padded ? paddedBytes : bytes));
        out[at] = 0xff;
        out[at + 1] = versionAndLayer;
        out[at + 2] = static_cast<std::uint8_t>(rateByte | (padded ? 2 : 0));
        out[at + 3] = modeByte;
    }
    return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> joined(std::initializer_list<std::span<const std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The bytes of an MPEG audio frame whose header is at `at`; 0 where none begins.
std::size_t frameBytesAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const auto header = at + 4 <= bytes.size() ? platform::Mp3FrameHeader::parse(bytes.data() + at) : std::nullopt;
    return header ? header->frameBytes() : 0;
}

// Where the encoder's tag ("Xing" or "Info") is in an MP3 that begins with the tag's frame.
std::size_t tagAt(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 64));
    const auto info = text.find("Info");
    return info != std::string_view::npos ? info : text.find("Xing");
}

void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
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

// Without the encoder's tag the length comes from the frames' headers: it must be what the decoder makes
// of them, at every MPEG version, layer, rate and channel count.
TEST_F(AudioPlayerTest, WithoutATagTheDurationIsWhatDecodes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"MPEG 1 layer III, 44.1 kHz stereo", mp3(88200, 44100, 2, false)},
        {"MPEG 1 layer III, 48 kHz mono", mp3(48000, 48000, 1, false)},
        {"MPEG 1 layer III, 32 kHz stereo", mp3(40000, 32000, 2, false)},
        {"MPEG 2 layer III, 22.05 kHz mono", mp3(30000, 22050, 1, false)},
        {"MPEG 2 layer III, 16 kHz stereo", mp3(20000, 16000, 2, false)},
        {"MPEG 2.5 layer III, 11.025 kHz mono", mp3(15000, 11025, 1, false)},
        {"MPEG 2.5 layer III, 8 kHz stereo", mp3(9000, 8000, 2, false)},
        {"MPEG 1 layer I, 288 kbit/s, 44.1 kHz mono", silentFrames(0xff, 0x90, 0xc0, 312, 316, 101)},
        {"MPEG 1 layer II, 160 kbit/s, 48 kHz mono", silentFrames(0xfd, 0x94, 0xc0, 480, 481, 77)},
        {"MPEG 2 layer II, 64 kbit/s, 22.05 kHz stereo", silentFrames(0xf5, 0x80, 0x00, 417, 418, 63)},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeMp3(c.bytes);
        ASSERT_GT(decoded.frames(), 0) << c.name << ": " << decoded.error;
        std::string error;
        auto player = AudioPlayer::create(c.bytes, error);
        ASSERT_TRUE(player) << c.name << ": " << error;
        EXPECT_DOUBLE_EQ(player->duration(), static_cast<double>(decoded.frames()) / static_cast<double>(decoded.rate))
            << c.name;
        EXPECT_EQ(player->numberOfChannels(), decoded.channels) << c.name;
    }
}

// What is not the sound (a tag, junk or zeros before, after or inside it, frames of another sample rate after
// it, a last frame cut short) is passed over, as a player passes over it: the sound that is there plays for
// its length, with the encoder's tag or without. The decoder itself gives up on more than a kilobyte or so of
// junk, and on more than 64 KiB of zeros before the sound. Four bytes in junk that read as a header of the
// sound's frames are no frame when no frame follows where they say the next one is.
TEST_F(AudioPlayerTest, WhatIsNotTheSoundIsPassedOver) {
    for (const bool withTag : {true, false}) {
        const auto sound = mp3(2 * 44100, 44100, 2, withTag);
        const auto clean = decodeMp3(sound);
        // With the tag the decoder gives the samples encoded; without it every frame whole, the encoder's
        // delay and padding with them.
        if (withTag)
            ASSERT_EQ(clean.frames(), 2 * 44100);
        else
            ASSERT_TRUE(clean.frames() % 1152 == 0 && clean.frames() > 2 * 44100) << clean.frames();
        std::vector<std::uint8_t> id3v2 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x10, 0}; // a tag of 2048 bytes
        id3v2.resize(10 + 2048);
        std::vector<std::uint8_t> id3v1 = {'T', 'A', 'G'};
        id3v1.resize(128, 'x');
        const std::vector<std::uint8_t> zeros(3000, 0), manyZeros(70000, 0);
        const auto junk = randomBytes(5000, 3);
        // The junk with the header of the sound's second frame a fifth of the way in, whose frame ends in junk.
        auto junkWithAHeader = junk;
        const auto second = frameBytesAt(sound, 0);
        std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(second), 4, junkWithAHeader.begin() + 1000);
        ASSERT_GT(frameBytesAt(junkWithAHeader, 1000), 0u);
        ASSERT_EQ(frameBytesAt(junkWithAHeader, 1000 + frameBytesAt(junkWithAHeader, 1000)), 0u);
        // A second of the same tone at 48 kHz, its frames of the same MPEG version and layer.
        const auto other = mp3(48000, 48000, 2, false);
        const auto middle = sound.size() / 2; // inside a frame, which still counts, as a decoder reads it
        const std::span<const std::uint8_t> whole(sound), firstHalf(sound.data(), middle),
            secondHalf(sound.data() + middle, sound.size() - middle);
        struct Case {
            const char* name;
            std::vector<std::uint8_t> bytes;
            std::int64_t lostFrames;
        };
        const Case cases[] = {
            {"an ID3v2 tag before", joined({id3v2, whole}), 0},
            {"junk before", joined({std::span(junk).first(700), whole}), 0},
            {"zeros before", joined({zeros, whole}), 0},
            {"more zeros before than the decoder passes over", joined({manyZeros, whole}), 0},
            {"zeros after", joined({whole, zeros}), 0},
            {"junk after", joined({whole, junk}), 0},
            {"a frame's header alone in junk after", joined({whole, junkWithAHeader}), 0},
            {"frames of another sample rate after", joined({whole, other}), 0},
            {"an ID3v1 tag after", joined({whole, id3v1}), 0},
            {"junk inside", joined({firstHalf, junk, secondHalf}), 0},
            {"the last frame cut short", {sound.begin(), sound.end() - 50}, withTag ? 0 : 1152},
        };
        for (const auto& c : cases) {
            std::string error;
            auto player = AudioPlayer::create(c.bytes, error);
            ASSERT_TRUE(player) << c.name << (withTag ? " (tag)" : "") << ": " << error;
            EXPECT_DOUBLE_EQ(player->duration(), static_cast<double>(clean.frames() - c.lostFrames) / 44100)
                << c.name << (withTag ? " (tag)" : "");
        }
    }
}

// The encoder's tag is believed: its count is the length, whatever follows, so a long file with a tag is
// not read through.
TEST_F(AudioPlayerTest, TheTagGivesTheLength) {
    const auto tagged = mp3(44100), more = mp3(3 * 44100, 44100, 2, false);
    std::string error;
    auto player = AudioPlayer::create(joined({tagged, more}), error);
    ASSERT_TRUE(player) << error;
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
}

// The tag's claim is outside input too: one that the file's bytes cannot hold (more frames than fit, more
// bytes than there are: a file cut short), or that says there is nothing, is passed over and the frames are
// counted, as in a file without the tag.
TEST_F(AudioPlayerTest, AClaimTheBytesCannotHoldIsPassedOver) {
    // The recorder's kind of file, whose frames are near the smallest, and one at 128 kbit/s, whose frames are
    // four times that: a file of those cut in half still has room for the frames its tag counts.
    const auto sound = mp3(3 * 44100), constant = mp3(3 * 44100, 44100, 2, true, 128);
    // `bytes` with the tag's frame count and flags replaced, cut to `keep` bytes.
    const auto withClaim = [](std::vector<std::uint8_t> bytes, std::uint32_t frames, std::size_t keep = SIZE_MAX,
                              std::uint8_t flags = 0x0f) {
        const auto at = tagAt(bytes);
        EXPECT_EQ(bytes.at(at + 7), 0x0f) << "frames, bytes, table of contents and quality";
        putBigEndian(&bytes[at + 8], frames);
        bytes[at + 7] = flags;
        bytes.resize(std::min(keep, bytes.size()));
        return bytes;
    };
    const auto claimOf = [](const std::vector<std::uint8_t>& bytes) {
        const auto at = tagAt(bytes);
        return (std::uint32_t{bytes[at + 8]} << 24) | (std::uint32_t{bytes[at + 9]} << 16) |
               (std::uint32_t{bytes[at + 10]} << 8) | bytes[at + 11];
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t soundBytes = SIZE_MAX; // where the sound ends (the decoder stops short in zeros after it)
    };
    const Case cases[] = {
        {"2^32 - 1 frames", withClaim(sound, 0xffffffff)},
        {"no frames", withClaim(sound, 0)},
        {"the file cut in half", withClaim(sound, claimOf(sound), sound.size() / 2)},
        {"128 kbit/s, the file cut in half", withClaim(constant, claimOf(constant), constant.size() / 2)},
        // Without the byte count (its place read as the table's start): ten times the frames there are.
        {"more frames than fit, no byte count", withClaim(sound, 10 * claimOf(sound), SIZE_MAX, 0x0d)},
        // At a constant bit rate ("Info") every frame is as long as the tag's: a file cut to a quarter and a
        // bit holds a quarter of the frames counted, though as many of the smallest frames.
        {"128 kbit/s, no byte count, the file cut to 26%",
         withClaim(constant, claimOf(constant), constant.size() * 26 / 100, 0x0d)},
        {"128 kbit/s, no byte count, the file cut in half",
         withClaim(constant, claimOf(constant), constant.size() / 2, 0x0d)},
        {"128 kbit/s, twice the frames, the byte count right", withClaim(constant, 2 * claimOf(constant))},
        // The frames would fit the file, with zeros after the sound, but not the bytes the tag counts.
        {"twice the frames, more than the bytes counted hold",
         joined({withClaim(sound, 2 * claimOf(sound)), std::vector<std::uint8_t>(sound.size(), 0)}), sound.size()},
    };
    for (const auto& c : cases) {
        // What the frames after the tag's decode to: every frame whole.
        const auto counted = decodeMp3(
            std::span(c.bytes).first(std::min(c.soundBytes, c.bytes.size())).subspan(frameBytesAt(c.bytes, 0)));
        ASSERT_GT(counted.frames(), 0) << c.name;
        std::string error;
        auto player = AudioPlayer::create(c.bytes, error);
        ASSERT_TRUE(player) << c.name << ": " << error;
        EXPECT_DOUBLE_EQ(player->duration(), static_cast<double>(counted.frames()) / 44100) << c.name;
    }
    // A claim the bytes hold is the length, to the sample.
    for (const auto& bytes : {sound, constant}) {
        std::string error;
        auto player = AudioPlayer::create(withClaim(bytes, claimOf(bytes)), error);
        ASSERT_TRUE(player) << error;
        EXPECT_DOUBLE_EQ(player->duration(), 3.0);
    }
}

// A recording behind more zeros than the decoder passes over plays, from its file, for its length.
TEST_F(AudioPlayerTest, ASoundBehindLongZerosPlaysToItsEnd) {
    const auto file = app_.home() / "zeros.mp3";
    const std::vector<std::uint8_t> zeros(256 * 1024, 0);
    writeBytes(file, joined({zeros, mp3(44100)}));
    std::string error;
    auto player = AudioPlayer::create(file, error);
    ASSERT_TRUE(player) << error;
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    player->setDelegate(delegate_);
    ASSERT_TRUE(player->play());
    app_.clock().advance(0.99);
    EXPECT_TRUE(delegate_->finished.empty());
    app_.clock().advance(0.01);
    EXPECT_EQ(delegate_->finished, std::vector<bool>{true});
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

// What making a player of `file` takes in a process of its own: the duration and the process's peak
// resident size; a negative peak when the process failed.
struct Probe {
    double duration = 0;
    long peakKiB = -1;
};

Probe probePlayer(const std::filesystem::path& file, const std::filesystem::path& output) {
    std::vector<std::string> args = {HQ_PLAYER_PEAK, file.string()};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    Probe probe;
    if (std::ifstream in(output); ran)
        in >> probe.duration >> probe.peakKiB;
    return probe;
}

// The player's memory, measured in a process of its own, where a fault shows as the bytes it holds: in this
// process a data limit could only make it fail, and mpg123 skips a tag it cannot hold anyway. A sound
// behind a 200 MiB tag (skipped, not read) and 64 MiB of sound without the encoder's tag (its frames
// counted piece by piece) take no more than 16 MiB above a 10-second sound.
TEST_F(AudioPlayerTest, ALongFileOrALargeTagTakesNoMoreMemoryThanAShortSound) {
    const auto sound = mp3(10 * 44100);
    const auto small = app_.home() / "small.mp3", tagged = app_.home() / "tagged.mp3",
               long64 = app_.home() / "long.mp3";
    writeBytes(small, sound);
    writeBehindLargeTag(tagged, sound, 200 << 20);
    const auto piece = mp3(10 * 44100, 44100, 2, false);
    {
        std::ofstream out(long64, std::ios::binary);
        for (std::size_t written = 0; written < (64u << 20); written += piece.size())
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    const auto base = probePlayer(small, app_.home() / "small.out");
    ASSERT_GT(base.peakKiB, 0);
    EXPECT_DOUBLE_EQ(base.duration, 10.0);
    const struct {
        const char* name;
        std::filesystem::path file;
        double duration;
    } cases[] = {{"behind a 200 MiB tag", tagged, 10.0},
                 {"64 MiB without the tag", long64,
                  static_cast<double>((64u << 20) / piece.size() + ((64u << 20) % piece.size() ? 1 : 0)) *
                      static_cast<double>(decodeMp3(piece).frames()) / 44100}};
    for (const auto& c : cases) {
        const auto probe = probePlayer(c.file, app_.home() / "probe.out");
        ASSERT_GT(probe.peakKiB, 0) << c.name;
        EXPECT_NEAR(probe.duration, c.duration, 1e-6) << c.name;
        EXPECT_LE(probe.peakKiB - base.peakKiB, 16 * 1024)
            << c.name << ": peak " << probe.peakKiB << " KiB against " << base.peakKiB;
    }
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
        // The tag frame, and the first frame of sound cut short.
        {sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(frameBytesAt(sound, 0)) + 50},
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
