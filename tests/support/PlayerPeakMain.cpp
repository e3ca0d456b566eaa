// A child process for the audio player's memory test: makes a player of the MP3 file it is given, as the
// answer player does, and prints the player's duration in seconds and this process's peak resident size in
// KiB. The peak is VmHWM, this program's own since it started: the peak a parent reads from wait4 would
// carry the parent's own peak in with it.
//
//   hq_player_peak FILE

#include "platform/media/AudioPlayer.h"
#include "tests/support/TestApp.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hq_player_peak FILE\n", stderr);
        return 2;
    }
    double duration = 0;
    {
        TestApp app;
        std::string error;
        const auto player = platform::AudioPlayer::create(argv[1], error);
        if (!player) {
            std::fprintf(stderr, "no player: %s\n", error.c_str());
            return 1;
        }
        duration = player->duration();
    }
    long peak = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            peak = std::stol(line.substr(6));
    std::printf("%.6f %ld\n", duration, peak);
    return peak > 0 ? 0 : 1;
}
