// Opens the homework publish screen's album picker (photo mode), and the class circle compose screen's picker
// on its camera roll, on a camera roll of 20,000 photos and on one of 40, and prints for each picker the ratio
// of the times it takes until the photos show (goal: at most 1.5, wall and CPU).
// The photos are copies of the demo album's (assets/demo/album/Saved Photos), named as the phone names
// them. Rounds alternate between the two albums, each round in the same app with a fresh picker and the
// thumbnail cache emptied; the median round of each counts. The time runs from the push of the picker (for the
// circle's, its presentation, the album list and the tap on the camera roll) to the laid-out grid with the run
// loop idle; CPU is the process's user and system time over all its threads.
//
//   bench_picker [--photos 20000] [--few 40] [--rounds 5]

#include "bench/BenchProcess.h"
#include "circle/DQAssetsPickerController.h"
#include "circle/DQAssetsViewCell.h"
#include "circle/DQAssetsViewController.h"
#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsViewCell.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"
#include "ui/KWThumbnailCache.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Times {
    double wall = 0;
    double cpu = 0;
};

Times now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    return {std::chrono::duration<double>(wall).count(), double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9};
}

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

class PickerRounds {
public:
    PickerRounds() {
        platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>());
        nav_->initWithRootViewController(std::make_shared<platform::ViewController>());
        nav_->pushViewController(std::make_shared<platform::ViewController>(), false);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        driver_.runUntilIdle();
    }
    fs::path store(const std::string& name) const { return app_.home() / "albums" / name; }

    enum class Picker { Homework, Circle };

    // One opening of the picker on the album kept under `name`, which is the camera roll meanwhile.
    Times open(Picker which, const std::string& name, std::size_t expected) {
        const fs::path roll = app_.context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
        fs::create_directories(roll.parent_path());
        fs::rename(store(name), roll);
        KWThumbnailCache::shared()->clear();
        const Times start = now();
        const std::size_t shown = which == Picker::Homework ? openHomework() : openCircle();
        const Times end = now();
        if (shown != expected) {
            fmt::print(stderr, "the picker showed {} of {} photos\n", shown, expected);
            std::exit(1);
        }
        close_();
        driver_.runUntilIdle();
        fs::rename(roll, store(name));
        return {end.wall - start.wall, end.cpu - start.cpu};
    }

private:
    // Each returns the number of photos in the grid once it shows (0 when it shows no cell) and leaves in
    // close_ how to put the picker away.
    std::size_t openHomework() {
        auto picker = std::make_shared<FenkAssetsPickerController>();
        picker->setMaximumNumberOfSelectionPhoto(100);
        picker->setMaximumNumberOfSelectionVideo(0);
        nav_->pushViewController(picker, false);
        driver_.runUntilIdle();
        close_ = [this] { nav_->popViewControllerAnimated(false); };
        return driver_.findOfType<FenkAssetsViewCell>() ? picker->assets().size() : 0;
    }
    std::size_t openCircle() {
        auto picker = DQAssetsPickerController::create();
        picker->setAssetsFilter(platform::AssetsGroup::Filter::AllPhotos);
        picker->setMaximumNumberOfSelection(9);
        nav_->topViewController()->presentViewController(picker, false);
        driver_.runUntilIdle();
        close_ = [picker] { picker->dismissViewController(false); };
        if (!driver_.tap(platform::PhotoAlbum::kSavedPhotos))
            return 0;
        driver_.runUntilIdle();
        auto grid = std::dynamic_pointer_cast<DQAssetsViewController>(picker->topViewController());
        return grid && driver_.findOfType<DQAssetsViewCell>() ? grid->assets().size() : 0;
    }

    std::function<void()> close_;
    TestApp app_;
    std::shared_ptr<platform::Window> window_ =
        std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    std::shared_ptr<platform::NavigationController> nav_ = std::make_shared<platform::NavigationController>();
    platform::testing::ScreenDriver driver_;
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
    for (const auto which : {PickerRounds::Picker::Homework, PickerRounds::Picker::Circle}) {
        // A first opening of each album warms the program's own start-up costs (pictures, fonts) out of the
        // rounds.
        bench.open(which, "few", std::size_t(few));
        bench.open(which, "many", std::size_t(many));
        std::vector<double> manyWall, manyCpu, fewWall, fewCpu;
        for (int r = 0; r < rounds; ++r) {
            const Times a = bench.open(which, "few", std::size_t(few));
            const Times b = bench.open(which, "many", std::size_t(many));
            fewWall.push_back(a.wall);
            fewCpu.push_back(a.cpu);
            manyWall.push_back(b.wall);
            manyCpu.push_back(b.cpu);
        }
        const char* label = which == PickerRounds::Picker::Homework ? "homework picker" : "circle picker";
        const double fw = bench::median(fewWall), fc = bench::median(fewCpu);
        const double mw = bench::median(manyWall), mc = bench::median(manyCpu);
        fmt::print("{} on {} photos: wall {:.1f} ms, cpu {:.1f} ms\n", label, few, fw * 1e3, fc * 1e3);
        fmt::print("{} on {} photos: wall {:.1f} ms, cpu {:.1f} ms\n", label, many, mw * 1e3, mc * 1e3);
        fmt::print("{} ratio: wall {:.2f}x, cpu {:.2f}x (goal 1.5x)\n", label, mw / fw, mc / fc);
    }
    return 0;
}
