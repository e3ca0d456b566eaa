// Opens the homework publish screen's album picker (photo mode), and the class circle compose screen's picker
// on its camera roll, on a camera roll of 20,000 photos and on one of 40, and prints for each picker the ratio
// of the times it takes until the photos show, and what each photo more costs against the floor of any picker:
// one listing of the folder with one stat a file, timed on the same folders in the same rounds (goal: at most
// 2x the floor's cost a file, wall and CPU). The ratio is printed for information only: the floor alone takes
// about as much again at 20,000 files as the whole opening at 40, so no picker that lists its folder could
// keep it under 1.5.
// The photos are copies of the demo album's (assets/demo/album/Saved Photos), named as the phone names
// them. Rounds alternate between the two albums, each round in the same app with a fresh picker and the
// library's thumbnails emptied; the median round of each counts. The time runs from the push of the picker (for
// the circle's, its presentation, the album list and the tap on the camera roll) to the laid-out grid with the
// run loop idle; CPU is the process's user and system time over all its threads. Exits 1 when a goal is missed.
//
//   bench_picker [--photos 20000] [--few 40] [--rounds 5]

#include "bench/BenchProcess.h"
#include "bench/PickerOpening.h"
#include "platform/media/ThumbnailStore.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using bench::Times;

// An album folder of `count` photos, copies of the demo album's in turn.
bool makeAlbum(const fs::path& folder, int count) {
    std::vector<fs::path> demo;
    for (const auto& entry : fs::directory_iterator(HQ_DEMO_ALBUM))
        if (entry.path().extension() == ".png")
            demo.push_back(entry.path());
    if (demo.empty())
        return false;
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i)
        fs::copy_file(demo[std::size_t(i) % demo.size()], folder / fmt::format("IMG_{:04}.png", i));
    return true;
}

// The floor: one listing of the folder, one stat of each entry; returns the entries stat'ed.
std::size_t listFolder(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::size_t files = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat status {};
        if (entry->d_name[0] != '.' && ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0)
            ++files;
    }
    ::closedir(dir);
    return files;
}

Times timeListing(const fs::path& folder, std::size_t expected) {
    const Times start = Times::now();
    const std::size_t listed = listFolder(folder);
    const Times took = Times::now() - start;
    if (listed != expected) {
        fmt::print(stderr, "the listing found {} of {} files in {}\n", listed, expected, folder.string());
        std::exit(1);
    }
    return took;
}

// The medians of paired rounds on the few and the many photos.
struct Medians {
    std::vector<double> fewWall, fewCpu, manyWall, manyCpu;
    void add(const Times& few, const Times& many) {
        fewWall.push_back(few.wall);
        fewCpu.push_back(few.cpu);
        manyWall.push_back(many.wall);
        manyCpu.push_back(many.cpu);
    }
    Times few() const { return {bench::median(fewWall), bench::median(fewCpu)}; }
    Times many() const { return {bench::median(manyWall), bench::median(manyCpu)}; }
    // What each file more costs, in microseconds.
    Times perFile(int few, int many) const {
        const double files = double(many - few);
        return {(this->many().wall - this->few().wall) / files * 1e6,
                (this->many().cpu - this->few().cpu) / files * 1e6};
    }
};

const char* verdict(bool ok) {
    return ok ? "ok" : "MISSED";
}

// Rounds of openings of a picker, each on the album kept under a name, which is the camera roll meanwhile.
class PickerRounds {
public:
    using Picker = bench::PickerOpening::Picker;

    fs::path store(const std::string& name) const { return opening_.app().home() / "albums" / name; }

    Times open(Picker which, const std::string& name, std::size_t expected) {
        const fs::path roll = opening_.cameraRoll();
        fs::create_directories(roll.parent_path());
        fs::rename(store(name), roll);
        platform::PhotoAlbum::shared()->thumbnails().clear();
        std::size_t shown = 0;
        const Times took = opening_.open(which, shown);
        if (shown != expected) {
            fmt::print(stderr, "the picker showed {} of {} photos\n", shown, expected);
            std::exit(1);
        }
        fs::rename(roll, store(name));
        return took;
    }

private:
    bench::PickerOpening opening_;
};

} // namespace

int main(int argc, char** argv) {
    int many = 20000, few = 40, rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--photos") == 0)
            many = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--few") == 0)
            few = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    PickerRounds bench;
    if (!makeAlbum(bench.store("many"), many) || !makeAlbum(bench.store("few"), few)) {
        fmt::print(stderr, "no demo photos at {}\n", HQ_DEMO_ALBUM);
        return 1;
    }
    constexpr double kPerFileGoal = 2.0;
    bool missed = false;
    for (const auto which : {PickerRounds::Picker::Homework, PickerRounds::Picker::Circle}) {
        // A first opening of each album warms the program's own start-up costs (pictures, fonts) out of the
        // rounds.
        bench.open(which, "few", std::size_t(few));
        bench.open(which, "many", std::size_t(many));
        Medians picker, floor;
        for (int r = 0; r < rounds; ++r) {
            const Times a = bench.open(which, "few", std::size_t(few));
            const Times b = bench.open(which, "many", std::size_t(many));
            picker.add(a, b);
            floor.add(timeListing(bench.store("few"), std::size_t(few)),
                      timeListing(bench.store("many"), std::size_t(many)));
        }
        const char* label = which == PickerRounds::Picker::Homework ? "homework picker" : "circle picker";
        const Times pf = picker.few(), pm = picker.many(), ff = floor.few(), fm = floor.many();
        fmt::print("{} on {} photos: wall {:.1f} ms, cpu {:.1f} ms\n", label, few, pf.wall * 1e3, pf.cpu * 1e3);
        fmt::print("{} on {} photos: wall {:.1f} ms, cpu {:.1f} ms\n", label, many, pm.wall * 1e3, pm.cpu * 1e3);
        const double ratioWall = pm.wall / pf.wall, ratioCpu = pm.cpu / pf.cpu;
        fmt::print("{} ratio: wall {:.2f}x, cpu {:.2f}x\n", label, ratioWall, ratioCpu);
        fmt::print("  floor, a listing with a stat a file: {} files wall {:.2f} ms, cpu {:.2f} ms; {} files wall "
                   "{:.2f} ms, cpu {:.2f} ms\n",
                   few, ff.wall * 1e3, ff.cpu * 1e3, many, fm.wall * 1e3, fm.cpu * 1e3);
        const Times photo = picker.perFile(few, many), file = floor.perFile(few, many);
        const bool perFileOk = photo.wall <= kPerFileGoal * file.wall && photo.cpu <= kPerFileGoal * file.cpu;
        fmt::print("{} a photo: wall {:.2f} us, cpu {:.2f} us; the floor a file: wall {:.2f} us, cpu {:.2f} us; "
                   "{:.2f}x, {:.2f}x (goal {}x) {}\n",
                   label, photo.wall, photo.cpu, file.wall, file.cpu, photo.wall / file.wall, photo.cpu / file.cpu,
                   kPerFileGoal, verdict(perFileOk));
        missed = missed || !perFileOk;
    }
    return missed ? 1 : 0;
}
