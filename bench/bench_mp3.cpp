// Converts a 60-second recording to MP3 through the app's converter (KWMp3Converter: its own thread, the
// completion on the main run loop) and, in the same run, with the `lame` command at the same settings on the
// same samples (raw 16-bit little-endian stereo at 44.1 kHz, LAME's default VBR quality, no ReplayGain
// analysis, which the library does not do either); prints the time ratio (goal: at most 1.05; the CPU time
// ratio beside it). Rounds alternate between the two sides; the best round of each counts. The two MP3 files
// are compared too: the same bytes mean the same settings.
//
// The exit status is non-zero when the goal is missed (the line says "MISSED"), the files differ or a side
// failed.
//
// The recording is made by the app's recorder on a manual clock, from a WAV input of a voice-like sound (a
// 150 Hz buzz with its harmonics, syllables four times a second, a little noise).
//
//   bench_mp3 [--seconds 60] [--rounds 5]

#include "media/KWMp3Converter.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "tests/support/TestApp.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Seconds = std::chrono::duration<double>;

double since(std::chrono::steady_clock::time_point start) {
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

void putLittle(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

// A stereo 44.1 kHz WAV file of a voice-like sound.
void writeVoice(const std::filesystem::path& file, int seconds) {
    const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(seconds);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    putLittle(out, 36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);
    putLittle(out, 2, 2);
    putLittle(out, 44100, 4);
    putLittle(out, 44100 * 4, 4);
    putLittle(out, 4, 2);
    putLittle(out, 16, 2);
    out.write("data", 4);
    putLittle(out, frames * 4, 4);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 60.0);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = i / 44100.0;
        const double pitch = 150.0 * (1.0 + 0.05 * std::sin(2 * std::numbers::pi * 0.7 * t));
        double voice = 0;
        for (int h = 1; h <= 8; ++h)
            voice += std::sin(2 * std::numbers::pi * pitch * h * t) / h;
        const double syllables = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4.0 * t);
        const double left = 5000 * syllables * voice + noise(random);
        const double right = 4500 * syllables * voice + noise(random);
        putLittle(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(left))), 2);
        putLittle(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(right))), 2);
    }
}

std::vector<char> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CPU seconds (user and system) of a resource-usage record.
double cpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Runs a command without a shell, its error output thrown away; true when it exits with 0. `cpu` gets the
// command's CPU seconds.
bool runCommand(const std::vector<std::string>& args, double& cpu) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    const bool exited = ::wait4(pid, &status, 0, &usage) == pid;
    cpu = cpuSeconds(usage);
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 60;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    TestApp app;
    const auto& sandbox = app.context().sandbox();
    const auto voice = app.home() / "voice.wav";
    writeVoice(voice, seconds);

    // The recording, as the recorder screens make it.
    app.context().config().set(platform::AudioInput::kConfigKey, {{"mode", "file"}, {"file", voice.string()}});
    platform::AudioSession::sharedInstance()->setCategory(platform::AudioSession::Category::PlayAndRecord);
    const auto recording = sandbox.tmp() / "RecordedFile";
    std::string error;
    {
        auto recorder = platform::AudioRecorder::create(recording, {}, error);
        if (!recorder || !recorder->record()) {
            fmt::print(stderr, "cannot record: {}\n", error);
            return 1;
        }
        app.clock().advance(seconds);
        recorder->stop();
    }
    // The same samples for the command: everything after the recorder's header.
    const auto raw = app.home() / "samples.raw";
    {
        const auto bytes = readAll(recording);
        std::ofstream out(raw, std::ios::binary);
        out.write(bytes.data() + platform::AudioRecorder::kHeaderBytes,
                  static_cast<std::streamsize>(bytes.size() - platform::AudioRecorder::kHeaderBytes));
    }

    const auto appMp3 = sandbox.documents() / "app.mp3";
    const auto commandMp3 = app.home() / "command.mp3";
    const std::vector<std::string> command = {
        "lame",     "--quiet",         "-r", "-s", "44.1",           "--bitwidth", "16",
        "--signed", "--little-endian", "-V", "4",  "--noreplaygain", raw.string(), commandMp3.string()};

    double bestApp = 1e9, bestCommand = 1e9, bestAppCpu = 1e9, bestCommandCpu = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const double cpuBefore = processCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        std::optional<KWMp3Converter::Result> result;
        KWMp3Converter::start(recording, appMp3, [&](const KWMp3Converter::Result& done) { result = done; });
        app.runUntil([&] { return result.has_value(); }, std::chrono::minutes(10));
        const double appSeconds = since(start);
        const double appCpu = processCpuSeconds() - cpuBefore;
        if (!result || !result->succeeded) {
            fmt::print(stderr, "the converter failed: {}\n", result ? result->error : "no answer");
            return 1;
        }

        start = std::chrono::steady_clock::now();
        double commandCpu = 0;
        if (!runCommand(command, commandCpu)) {
            fmt::print(stderr, "the lame command failed (is it installed? scripts/setup)\n");
            return 1;
        }
        const double commandSeconds = since(start);
        fmt::print("round {}: converter {:.3f} s ({:.3f} s CPU); lame command {:.3f} s ({:.3f} s CPU)\n", r + 1,
                   appSeconds, appCpu, commandSeconds, commandCpu);
        bestApp = std::min(bestApp, appSeconds);
        bestCommand = std::min(bestCommand, commandSeconds);
        bestAppCpu = std::min(bestAppCpu, appCpu);
        bestCommandCpu = std::min(bestCommandCpu, commandCpu);
    }
    const bool same = readAll(appMp3) == readAll(commandMp3);
    const double ratio = bestApp / bestCommand;
    const bool met = ratio <= 1.05;
    fmt::print("{} s recording to MP3, best of {}: converter {:.3f} s; lame command {:.3f} s; ratio {:.3f} "
               "(goal <= 1.05) {}; CPU time ratio {:.3f}; MP3 files {}\n",
               seconds, rounds, bestApp, bestCommand, ratio, met ? "met" : "MISSED", bestAppCpu / bestCommandCpu,
               same ? "identical" : "DIFFER (not the same settings)");
    return same && met ? 0 : 1;
}
