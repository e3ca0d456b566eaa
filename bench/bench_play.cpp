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
//   bench_play [--mib 128] [--rounds 3]

#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaBytes.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/TestApp.h"

#include "bench/BenchProcess.h"

#include <fmt/format.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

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
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc)
            return playOnce(argv[i + 1], i + 2 < argc && std::strcmp(argv[i + 2], "--whole") == 0);
        if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc)
            mib = std::max(1, std::atoi(argv[++i]));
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
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
