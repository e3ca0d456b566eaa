// What one picker step costs for the pictures a phone can hold and for files that lie about their size: a
// picture is opened as the album pickers open it (its square thumbnail, its full-screen picture and its copy
// of at most 1100 pixels, as the circle, homework and answer pickers ask for them), each in a process of its
// own, timed from inside (wall and CPU of the step, the process's peak resident memory, the image module's
// own included). The pictures are made first, in a child process:
//   - a 108-megapixel (12000x9000) and a 200-megapixel (16320x12240) picture, each as PNG and as JPEG:
//     shown, at a peak under 300 MiB (their pixels alone would take 324 and 600 MB);
//   - a 30000x30000 PNG of zeros (a decompression bomb): refused in under 0.1 s;
//   - a progressive JPEG of under 1 KB whose header claims 30000x30000: refused under 500 MiB;
//   - a PNG whose header says 100x100 but whose data inflates to 3 GB: refused in under 5 s;
//   - pictures of every shape, from 1x100000 to 100000x1 (a line of pixels, as JPEG and PNG): a square
//     thumbnail alone in under 1 s of CPU and 100 MiB of peak.
// Then the class circle's picker opened on a camera roll holding only the 200-megapixel PNG, twice in the same
// app as a person opens it (the album list with its poster, the tap on the camera roll, the grid), each
// opening against one thumbnail of the same file made by the codec alone, each in a process of its own that
// has loaded the codec before the clock starts, in alternating rounds (the median of 3 counts): the first
// opening at most 1.2x the codec's thumbnail, the second at most 5% of the first (the library keeps the
// thumbnail while the file is unchanged); wall and CPU.
// Exits 1 when a goal is missed.
//
//   bench_pictures [--keep]      (--keep leaves the pictures in the temporary folder it prints)

#include "bench/BenchProcess.h"
#include "bench/PhotoLikePicture.h"
#include "bench/PickerOpening.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ThumbnailStore.h"

#include <fmt/format.h>
#include <vips/vips8>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void put32(std::string& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(char(v >> shift));
}

void chunk(std::ofstream& out, const char* type, const std::string& data) {
    std::string bytes;
    put32(bytes, std::uint32_t(data.size()));
    std::string typed = std::string(type, 4) + data;
    bytes += typed;
    put32(bytes, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// An 8-bit PNG (colour type `colour`, `channels` samples a pixel) of width x height whose data is
// `inflated` bytes of zeros, whatever the header says.
void zeroPng(const fs::path& file, int width, int height, int depth, int colour, double inflated) {
    std::ofstream out(file, std::ios::binary);
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header += {char(depth), char(colour), 0, 0, 0};
    chunk(out, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    const std::string zeros(1 << 20, '\0');
    std::string piece(1 << 20, '\0');
    for (double fed = 0; fed < inflated;) {
        const auto n = std::size_t(std::min<double>(double(zeros.size()), inflated - fed));
        fed += double(n);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = uInt(n);
        const int flush = fed >= inflated ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(piece.data());
            z.avail_out = uInt(piece.size());
            deflate(&z, flush);
            if (const std::size_t got = piece.size() - z.avail_out)
                chunk(out, "IDAT", piece.substr(0, got));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(out, "IEND", {});
}

// A small progressive JPEG with its frame header changed to claim width x height.
void claimingJpeg(const fs::path& file, int width, int height) {
    const auto small = vips::VImage::black(16, 16)
                           .new_from_image(std::vector<double>{40, 90, 200})
                           .cast(VIPS_FORMAT_UCHAR)
                           .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    void* buffer = nullptr;
    std::size_t length = 0;
    small.write_to_buffer(".jpg", &buffer, &length, vips::VImage::option()->set("interlace", true));
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i + 8 < length; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) {
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            break;
        }
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(buffer), std::streamsize(length));
    g_free(buffer);
}

struct Picture {
    const char* name;
    bool shown;
    double maxWall;    // seconds of the step; 0: no goal
    double maxPeakMiB; // 0: no goal
};

const Picture kPictures[] = {
    {"PANO_108.png", true, 0, 300},   {"PANO_108.jpg", true, 0, 300},    {"PANO_200.png", true, 0, 300},
    {"PANO_200.jpg", true, 0, 300},   {"BOMB_30000.png", false, 0.1, 0}, {"CLAIM_30000.jpg", false, 0, 500},
    {"LIE_100_3GB.png", false, 5, 0},
};

// Pictures of every shape: a grey ramp along the long side.
struct Shape {
    const char* name;
    int width, height;
};

const Shape kShapes[] = {
    {"LINE_65500x1.jpg", 65500, 1},   {"LINE_1x65500.jpg", 1, 65500}, {"LINE_100000x1.png", 100000, 1},
    {"LINE_1x100000.png", 1, 100000}, {"LINE_40000x1.png", 40000, 1}, {"LINE_50000x2.png", 50000, 2},
    {"LINE_2x50000.png", 2, 50000},   {"LINE_50000x2.jpg", 50000, 2}, {"LINE_20000x100.jpg", 20000, 100},
};

void makeShapes(const fs::path& folder) {
    for (const auto& shape : kShapes) {
        const auto xy = vips::VImage::xyz(shape.width, shape.height);
        const auto ramp = (xy[shape.width >= shape.height ? 0 : 1] * (255.0 / std::max(shape.width, shape.height)))
                              .cast(VIPS_FORMAT_UCHAR);
        ramp.write_to_file((folder / shape.name).c_str());
    }
}

// A square thumbnail alone, in this process: prints "shown wall cpu peakKiB".
int thumbnailStep(const fs::path& file) {
    const auto asset = platform::Asset::fromFile(file);
    const double cpu0 = bench::cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const bool shown = asset && asset->thumbnail();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d %.3f %.3f %ld\n", shown ? 1 : 0, wall, bench::cpuSeconds() - cpu0, bench::statusKb("VmHWM"));
    return 0;
}

// Each shape's thumbnail in a process of its own; false when one misses its goal.
bool runShapes(const fs::path& folder) {
    bool ok = true;
    std::printf("%-20s %10s %7s %8s %9s  %s\n", "square thumbnail of", "file", "shown", "wall s", "cpu s", "peak MiB");
    for (const auto& shape : kShapes) {
        const auto out = folder / "step.out";
        const auto run =
            bench::runProgram({"/proc/self/exe", "--thumbnail", (folder / shape.name).string()}, out.string());
        int shown = 0;
        double wall = 0, cpu = 0;
        long peakKiB = 0;
        std::ifstream(out) >> shown >> wall >> cpu >> peakKiB;
        const double peakMiB = double(peakKiB) / 1024;
        const bool met = run.ok && shown == 1 && cpu < 1 && peakMiB < 100;
        ok = ok && met;
        std::printf("%-20s %7.1f KB %7s %8.3f %9.3f %9.1f  %s\n", shape.name,
                    double(fs::file_size(folder / shape.name)) / 1e3, shown ? "yes" : "no", wall, cpu, peakMiB,
                    met ? "ok" : "MISSED");
    }
    return ok;
}

bool makePictures(const fs::path& folder) {
    if (VIPS_INIT("bench_pictures"))
        return false;
    bench::writePhotoLike(folder / "PANO_108.png", 12000, 9000);
    bench::writePhotoLike(folder / "PANO_108.jpg", 12000, 9000);
    bench::writePhotoLike(folder / "PANO_200.png", 16320, 12240);
    bench::writePhotoLike(folder / "PANO_200.jpg", 16320, 12240);
    zeroPng(folder / "BOMB_30000.png", 30000, 30000, 1, 0, 30000.0 * (1 + 30000 / 8));
    claimingJpeg(folder / "CLAIM_30000.jpg", 30000, 30000);
    zeroPng(folder / "LIE_100_3GB.png", 100, 100, 8, 2, 3.0 * (1u << 30));
    makeShapes(folder);
    return true;
}

// The picker step in this process: prints "shown wall cpu peakKiB".
int step(const fs::path& file) {
    const auto asset = platform::Asset::fromFile(file);
    const double cpu0 = bench::cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const bool shown = asset && asset->thumbnail() && asset->fullScreenImage() && asset->scaledImage(1100);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d %.3f %.3f %ld\n", shown ? 1 : 0, wall, bench::cpuSeconds() - cpu0, bench::statusKb("VmHWM"));
    return 0;
}

// The picker opened twice on a camera roll of the one picture `file`, after a first opening on a small photo
// (the app's own start-up costs, pictures and fonts, out of the figures): prints "shown wall cpu mainCpu" of
// each opening, then the pictures the codec was handed over both.
int pickerStep(const fs::path& file) {
    platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {1, 1})); // loads the codec
    bench::PickerOpening opening;
    const auto roll = opening.cameraRoll();
    fs::create_directories(roll);
    const auto small = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::blue(), {40, 30}));
    std::ofstream(roll / "IMG_0001.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(small.data()), std::streamsize(small.size()));
    std::size_t shown = 0;
    opening.open(bench::PickerOpening::Picker::Circle, shown);
    fs::remove(roll / "IMG_0001.png");
    platform::PhotoAlbum::shared()->thumbnails().clear();
    std::error_code linked;
    fs::create_hard_link(file, roll / "IMG_0001.png", linked);
    if (linked && !fs::copy_file(file, roll / "IMG_0001.png"))
        return 1;
    const auto decodes = platform::ImageCodec::moduleCalls();
    for (int opened = 0; opened < 2; ++opened) {
        const bench::Times took = opening.open(bench::PickerOpening::Picker::Circle, shown);
        std::printf("%d %.3f %.3f %.3f ", shown == 1 ? 1 : 0, took.wall, took.cpu, took.threadCpu);
    }
    std::printf("%zu\n", platform::ImageCodec::moduleCalls() - decodes);
    return 0;
}

// One thumbnail of `file` by the codec alone, loaded before the clock starts: prints "made wall cpu".
int codecThumbnailStep(const fs::path& file) {
    platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {1, 1}));
    const bench::Times start = bench::Times::now();
    const auto bytes = platform::ImageCodec::thumbnailData(file, platform::Asset::kThumbnailPixels,
                                                           platform::Asset::kThumbnailPixels, true, 0.9);
    const bench::Times took = bench::Times::now() - start;
    std::printf("%d %.3f %.3f\n", bytes.empty() ? 0 : 1, took.wall, took.cpu);
    return 0;
}

// The picker's openings on `name` against the codec's thumbnail of it; false when a goal is missed.
bool pickerOpenings(const fs::path& folder, const char* name) {
    constexpr int kRounds = 3;
    constexpr double kFirstGoal = 1.2, kAgainGoal = 0.05;
    const auto file = (folder / name).string();
    const auto out = (folder / "step.out").string();
    std::vector<double> codecWall, codecCpu, firstWall, firstCpu, firstMain, againWall, againCpu;
    bool ran = true;
    std::size_t decodes = 0;
    for (int round = 0; round < kRounds; ++round) {
        int made = 0;
        double wall = 0, cpu = 0;
        ran = bench::runProgram({"/proc/self/exe", "--codec-thumbnail", file}, out).ok && ran;
        std::ifstream(out) >> made >> wall >> cpu;
        ran = ran && made == 1;
        codecWall.push_back(wall);
        codecCpu.push_back(cpu);
        int shown[2] = {};
        double mainCpu[2] = {}, walls[2] = {}, cpus[2] = {};
        ran = bench::runProgram({"/proc/self/exe", "--open-picker", file}, out).ok && ran;
        std::ifstream(out) >> shown[0] >> walls[0] >> cpus[0] >> mainCpu[0] >> shown[1] >> walls[1] >> cpus[1] >>
            mainCpu[1] >> decodes;
        ran = ran && shown[0] == 1 && shown[1] == 1;
        firstWall.push_back(walls[0]);
        firstCpu.push_back(cpus[0]);
        firstMain.push_back(mainCpu[0]);
        againWall.push_back(walls[1]);
        againCpu.push_back(cpus[1]);
    }
    const double cw = bench::median(codecWall), cc = bench::median(codecCpu);
    const double fw = bench::median(firstWall), fc = bench::median(firstCpu), fm = bench::median(firstMain);
    const double aw = bench::median(againWall), ac = bench::median(againCpu);
    const bool firstOk = ran && fw <= kFirstGoal * cw && fc <= kFirstGoal * cc;
    const bool againOk = ran && aw <= kAgainGoal * fw && ac <= kAgainGoal * fc;
    std::printf("\nthe circle picker opened on %s (%zu pictures to the codec over both openings)\n", name, decodes);
    std::printf("  the codec's thumbnail alone   wall %8.3f s  cpu %8.3f s\n", cw, cc);
    std::printf("  first opening                 wall %8.3f s  cpu %8.3f s  (main thread %.3f s)  %.2fx, %.2fx "
                "(goal %.1fx)  %s\n",
                fw, fc, fm, fw / cw, fc / cc, kFirstGoal, firstOk ? "ok" : "MISSED");
    std::printf("  opened again                  wall %8.3f s  cpu %8.3f s  %.1f%%, %.1f%% of the first (goal %.0f%%)  "
                "%s\n",
                aw, ac, 100 * aw / fw, 100 * ac / fc, 100 * kAgainGoal, againOk ? "ok" : "MISSED");
    return firstOk && againOk;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--step") == 0)
        return step(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--open-picker") == 0)
        return pickerStep(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--codec-thumbnail") == 0)
        return codecThumbnailStep(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--thumbnail") == 0)
        return thumbnailStep(argv[2]);
    const bool keep = argc == 2 && std::strcmp(argv[1], "--keep") == 0;
    const auto folder = bench::makeTempFolder("bench-pictures-");
    if (folder.empty())
        return 2;
    // Made in a child, so that no process measured below starts with the pictures' memory.
    if (!bench::runInChild([&] { return makePictures(folder); }))
        return 2;
    bool missed = false;
    std::printf("%-18s %10s %7s %8s %9s  %s\n", "picture", "file", "shown", "wall s", "cpu s", "peak MiB");
    for (const auto& p : kPictures) {
        const auto out = folder / "step.out";
        const auto run = bench::runProgram({"/proc/self/exe", "--step", (folder / p.name).string()}, out.string());
        int shown = 0;
        double wall = 0, cpu = 0;
        long peakKiB = 0;
        std::ifstream(out) >> shown >> wall >> cpu >> peakKiB;
        const double peakMiB = double(peakKiB) / 1024;
        const bool ok = run.ok && (shown == 1) == p.shown && (p.maxWall == 0 || wall < p.maxWall) &&
                        (p.maxPeakMiB == 0 || peakMiB < p.maxPeakMiB);
        missed = missed || !ok;
        std::printf("%-18s %8.1f MB %7s %8.3f %9.3f %9.1f  %s\n", p.name, double(fs::file_size(folder / p.name)) / 1e6,
                    shown ? "yes" : "no", wall, cpu, peakMiB, ok ? "ok" : "MISSED");
    }
    missed = !runShapes(folder) || missed;
    missed = !pickerOpenings(folder, "PANO_200.png") || missed;
    if (keep)
        std::printf("pictures kept in %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return missed ? 1 : 0;
}
