#pragma once

// The album pickers opened as a person opens them, in a test app of this process, on whatever its camera roll
// holds: what bench_picker and bench_pictures time. Main thread only.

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

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

namespace bench {

// Wall seconds, and CPU seconds of the process (every thread) and of the calling thread.
struct Times {
    double wall = 0;
    double cpu = 0;
    double threadCpu = 0;

    static Times now() {
        const auto clock = [](clockid_t which) {
            timespec t{};
            clock_gettime(which, &t);
            return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        };
        const auto wall = std::chrono::steady_clock::now().time_since_epoch();
        return {std::chrono::duration<double>(wall).count(), clock(CLOCK_PROCESS_CPUTIME_ID),
                clock(CLOCK_THREAD_CPUTIME_ID)};
    }
    Times operator-(const Times& start) const {
        return {wall - start.wall, cpu - start.cpu, threadCpu - start.threadCpu};
    }
};

class PickerOpening {
public:
    enum class Picker { Homework, Circle };

    PickerOpening() {
        platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>());
        nav_->initWithRootViewController(std::make_shared<platform::ViewController>());
        nav_->pushViewController(std::make_shared<platform::ViewController>(), false);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        driver_.runUntilIdle();
    }
    const TestApp& app() const { return app_; }
    std::filesystem::path cameraRoll() const {
        return app_.context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
    }

    // Opens the picker on the camera roll until its grid shows, and puts it away again: the time to the grid
    // (the homework picker's push; the circle's presentation, album list and tap on the camera roll), and
    // the number of photos in the grid (0 when it shows no cell).
    Times open(Picker which, std::size_t& shown) {
        const Times start = Times::now();
        shown = which == Picker::Homework ? openHomework() : openCircle();
        const Times took = Times::now() - start;
        close_();
        driver_.runUntilIdle();
        return took;
    }

private:
    // Each leaves in close_ how to put the picker away.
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

} // namespace bench
