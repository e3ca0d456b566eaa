// The audio player on a long answer: the peak memory of making a player (which decodes the whole sound for
// its duration) for a large MP3 file, against the same for a 60-second one, in processes of their own; wall
// and CPU seconds beside it; and of a 60-second sound behind a 200 MiB ID3v2 tag, which the decoder skips.
// The goal: neither peak more than 16 MiB above the 60-second file's, whatever the size, since a file is
// decoded as it is read. For comparison the large file is also played the way it once was, read whole into
// memory first ("whole"). Each figure is the median of the rounds (the peak: the highest).
//
// The large file is a 60-second 440 Hz tone encoded by LAME (320 kbit/s, no bit reservoir, so its frames
// stand alone) repeated until it is at least --mib MiB long.
//
// Then the time a player takes to be ready for a long answer in the recorder's own MP3 (a tone as the
// default microphone gives it, encoded as the recorder encodes, about 35 kbit/s), --answer-mib MiB (default
// the download limit, 1 GiB): with the encoder's tag, whose frame count gives the length at once, and
// without it, when the frames are counted from their headers; against reading the file once (1 MiB reads),
// in paired rounds in this process, wall and CPU (the median of the rounds). The goals: the file without
// the tag at most 1.5x the read, the one with it well under a second.
//
// The exit status is non-zero when a goal is missed (each says "MISSED") or a run failed.
//
//   bench_play [--mib 128] [--answer-mib 1024] [--rounds 3]

#include "platform/core/RegularFile.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaBytes.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/TestApp.h"

#include "bench/BenchProcess.h"

#include <fmt/format.h>
#include <lame/lame.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Makes the player the way the answer player does (or from the file read whole first) and prints its
// duration; 0 when there is a player.
int playOnce(const std::filesystem::path& file, bool whole) {
    TestApp app;
    std::string error;
    std::shared_ptr<platform::AudioPlayer> player;
    if (whole) {
        const auto bytes = platform::readMediaBytes(file, error);
        if (bytes)
            player = platform::AudioPlayer::create(*bytes, error);
    } else {
        player = platform::AudioPlayer::create(file, error);
    }
    if (!player) {
        fmt::print(stderr, "no player: {}\n", error);
        return 1;
    }
    fmt::print("{:.3f}\n", player->duration());
    return 0;
}

// `seconds` of a 440 Hz stereo tone at 44.1 kHz as CBR MP3 frames that stand alone.
std::vector<std::uint8_t> tone(int seconds) {
    const int frames = 44100 * seconds;
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<short>(8000 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 320);
    lame_set_disable_reservoir(lame, 1);
    lame_set_bWriteVbrTag(lame, 0);
    lame_init_params(lame);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), frames, out.data(), static_cast<int>(out.size()));
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    lame_close(lame);
    out.resize(static_cast<std::size_t>(std::max(size, 0)));
    return out;
}

// 60 seconds of the default microphone's tone (440 Hz at half level) encoded as the recorder encodes (LAME's
// default variable bit rate, 44.1 kHz stereo, with the encoder's tag frame at the start), as the tag frame
// and the frames after it.
struct RecorderPiece {
    std::vector<std::uint8_t> tag, body;
};

RecorderPiece recorderPiece() {
    const int frames = 44100 * 60;
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<short>(16384 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_VBR(lame, vbr_default);
    lame_init_params(lame);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), frames, out.data(), static_cast<int>(out.size()));
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    out.resize(static_cast<std::size_t>(std::max(size, 0)));
    std::vector<std::uint8_t> tag(2048);
    tag.resize(lame_get_lametag_frame(lame, tag.data(), tag.size()));
    lame_close(lame);
    return {tag, {out.begin() + static_cast<std::ptrdiff_t>(tag.size()), out.end()}};
}

void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Writes the piece's frames `copies` times, behind its tag frame made to count them all when `withTag`.
void writeAnswer(const std::filesystem::path& file, const RecorderPiece& piece, int copies, bool withTag) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (withTag) {
        auto tag = piece.tag;
        // The Xing/Info frame: "Info" (or "Xing"), flags, then the frame count and the byte count.
        const std::string_view text(reinterpret_cast<const char*>(tag.data()), tag.size());
        auto at = text.find("Info");
        if (at == std::string_view::npos)
            at = text.find("Xing");
        const std::uint32_t frames = (std::uint32_t{tag[at + 8]} << 24) | (std::uint32_t{tag[at + 9]} << 16) |
                                     (std::uint32_t{tag[at + 10]} << 8) | tag[at + 11];
        putBigEndian(&tag[at + 8], frames * static_cast<std::uint32_t>(copies));
        putBigEndian(&tag[at + 12],
                     static_cast<std::uint32_t>(tag.size() + piece.body.size() * static_cast<std::size_t>(copies)));
        out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
    }
    for (int i = 0; i < copies; ++i)
        out.write(reinterpret_cast<const char*>(piece.body.data()), static_cast<std::streamsize>(piece.body.size()));
}

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Timed {
    double wall = 0, cpu = 0;
    bool ok = true;
};

template <typename Work> Timed timed(Work work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuNow();
    Timed t;
    t.ok = work();
    t.cpu = cpuNow() - cpuStart;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t;
}

bool readOnce(const std::filesystem::path& file) {
    const auto opened = platform::RegularFile::open(file);
    if (!opened)
        return false;
    std::vector<char> buffer(1 << 20);
    std::uint64_t offset = 0;
    for (ssize_t n; (n = opened->readAt(buffer.data(), buffer.size(), offset)) > 0;)
        offset += static_cast<std::uint64_t>(n);
    return offset == opened->size();
}

// The answer section; false when a read or a player failed or a goal was missed.
bool measureAnswers(const std::filesystem::path& folder, int mib, int rounds) {
    const auto piece = recorderPiece();
    const int copies = std::max(1, static_cast<int>(mib * kMiB / static_cast<double>(piece.body.size())));
    const auto tagged = folder / "answer-tagged.mp3", untagged = folder / "answer.mp3";
    writeAnswer(tagged, piece, copies, true);
    writeAnswer(untagged, piece, copies, false);
    TestApp app;
    double duration[2] = {0, 0};
    const auto play = [&](const std::filesystem::path& file, double& seconds) {
        std::string error;
        const auto player = platform::AudioPlayer::create(file, error);
        seconds = player ? player->duration() : 0;
        return player != nullptr;
    };
    std::vector<double> walls[3], cpus[3];
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        const Timed runs[3] = {timed([&] { return readOnce(untagged); }),
                               timed([&] { return play(untagged, duration[0]); }),
                               timed([&] { return play(tagged, duration[1]); })};
        for (int i = 0; i < 3; ++i) {
            walls[i].push_back(runs[i].wall);
            cpus[i].push_back(runs[i].cpu);
            ok = ok && runs[i].ok;
        }
    }
    const char* names[3] = {"read once", "player, frames counted", "player, the tag's count"};
    fmt::print("\nthe recorder's MP3 of {:.0f} MiB ({:.1f} kbit/s, {:.1f} hours)\n",
               static_cast<double>(std::filesystem::file_size(untagged)) / kMiB,
               static_cast<double>(piece.body.size()) * 8 / 60 / 1000, duration[0] / 3600);
    fmt::print("{:<28} {:>9} {:>9} {:>12}\n", "", "wall s", "CPU s", "duration s");
    for (int i = 0; i < 3; ++i)
        fmt::print("{:<28} {:>9.3f} {:>9.3f} {:>12}\n", names[i], bench::median(walls[i]), bench::median(cpus[i]),
                   i == 0 ? std::string() : fmt::format("{:.1f}", duration[i - 1]));
    const double wallRatio = bench::median(walls[1]) / bench::median(walls[0]);
    const double cpuRatio = bench::median(cpus[1]) / bench::median(cpus[0]);
    const bool countMet = wallRatio <= 1.5 && cpuRatio <= 1.5;
    const bool tagMet = bench::median(walls[2]) < 0.1;
    fmt::print("frames counted against the read: {:.2f}x wall, {:.2f}x CPU (goal: at most 1.5x) {}\n", wallRatio,
               cpuRatio, countMet ? "met" : "MISSED");
    fmt::print("with the tag: {:.4f} s wall (goal: well under a second, here under 0.1 s) {}\n",
               bench::median(walls[2]), tagMet ? "met" : "MISSED");
    if (!ok)
        fmt::print("(a read or a player failed)\n");
    return ok && countMet && tagMet;
}

struct Figures {
    double wall = 0, cpu = 0, peak = 0;
    bool ok = true;
};

Figures measure(const std::vector<std::string>& command, int rounds) {
    std::vector<double> walls, cpus;
    Figures figures;
    for (int r = 0; r < rounds; ++r) {
        const auto run = bench::runProgram(command);
        figures.ok = figures.ok && run.ok;
        walls.push_back(run.wall);
        cpus.push_back(run.cpu);
        figures.peak = std::max(figures.peak, run.peakBytes);
    }
    figures.wall = bench::median(walls);
    figures.cpu = bench::median(cpus);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    int mib = 128;
    int answerMib = 1024;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc)
            return playOnce(argv[i + 1], i + 2 < argc && std::strcmp(argv[i + 2], "--whole") == 0);
        if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc)
            mib = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--answer-mib") == 0 && i + 1 < argc)
            answerMib = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    }

    const auto folder = bench::makeTempFolder("bench_play");
    if (folder.empty()) {
        fmt::print(stderr, "no temporary folder\n");
        return 1;
    }
    const auto piece = tone(60);
    const auto small = folder / "small.mp3", large = folder / "large.mp3", tagged = folder / "tagged.mp3";
    audio_test::writeBytes(small, piece);
    {
        std::ofstream out(large, std::ios::binary);
        for (double written = 0; written < mib * kMiB; written += static_cast<double>(piece.size()))
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    audio_test::writeBehindLargeTag(tagged, piece, 200u << 20);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool whole;
    };
    const Case cases[] = {{"60 s", small, false},
                          {"large", large, false},
                          {"large, whole", large, true},
                          {"60 s behind a 200 MiB tag", tagged, false}};
    fmt::print("{:<28} {:>10} {:>9} {:>9} {:>10}\n", "file", "size MiB", "wall s", "CPU s", "peak MiB");
    double smallPeak = 0, streamedPeak = 0; // the 60-second file's; the highest of the other files played as is
    bool ok = true;
    for (const auto& c : cases) {
        std::vector<std::string> command{self, "--play", c.file.string()};
        if (c.whole)
            command.push_back("--whole");
        const auto figures = measure(command, rounds);
        ok = ok && figures.ok;
        fmt::print("{:<28} {:>10.1f} {:>9.2f} {:>9.2f} {:>10.1f}{}\n", c.name,
                   static_cast<double>(std::filesystem::file_size(c.file)) / kMiB, figures.wall, figures.cpu,
                   figures.peak / kMiB, figures.ok ? "" : "  (failed)");
        if (c.file == small)
            smallPeak = figures.peak;
        else if (!c.whole)
            streamedPeak = std::max(streamedPeak, figures.peak);
    }
    const double above = (streamedPeak - smallPeak) / kMiB;
    fmt::print("the large and the tagged file's peak above the 60-second one's: {:.1f} MiB (goal: at most 16) {}\n",
               above, above <= 16 ? "met" : "MISSED");
    ok = ok && above <= 16;
    std::filesystem::remove(large);
    std::filesystem::remove(tagged);
    ok = measureAnswers(folder, answerMib, rounds) && ok;
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
