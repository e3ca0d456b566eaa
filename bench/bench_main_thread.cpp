// How long a large picture holds the main thread in the flows that read album photos for a screen: the
// answer preview's pages (three pages of a 108-megapixel PNG, 12000x9000, read when the screen shows) and the
// answer picker's done (a 200-megapixel PNG, 16320x12240, scaled to 1100 pixels, written as JPEG, uploaded to
// a fake file service and handed in to a fake upload API). The app runs on the system clock with a timer of
// the main run loop firing every 10 ms; the figure is the timer's worst lateness (the gap between two fires
// past the 10 ms) from the tap that starts the flow until its pictures are shown or handed in, the median
// round of three counting. The same flows on an 800x600 PNG give the floor: what the machine's load alone
// makes late. Beside it: how long the main thread waited for a CPU within the median round's latest gap
// (the scheduler's run-queue delay: on a busy machine, the part of the lateness that was no work of its own),
// the most CPU the main thread itself used between two fires, and the wall and process CPU of the flow. The pictures
// are made first, in a child process. Goal: the main thread is never held more than 50 ms. Exits 1 when a goal is
// missed.
//
//   bench_main_thread [--rounds 3]

#include "bench/BenchProcess.h"
#include "bench/PhotoLikePicture.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/KWImageSeeViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/WorkInFlight.h"
#include "platform/media/Asset.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "services/KWSettingsKeys.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/FakeServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr double kTick = 0.010;
constexpr double kGoalSeconds = 0.050;
constexpr auto kFlowLimit = std::chrono::minutes(5);

bool makePictures(const fs::path& folder) {
    if (VIPS_INIT("bench_main_thread"))
        return false;
    bench::writePhotoLike(folder / "PANO_108.png", 12000, 9000);
    bench::writePhotoLike(folder / "PANO_200.png", 16320, 12240);
    bench::writePhotoLike(folder / "SMALL.png", 800, 600);
    return true;
}

// The time the calling thread has spent runnable but waiting for a CPU (the scheduler's run-queue delay).
double runQueueSeconds() {
    std::ifstream in("/proc/thread-self/schedstat");
    double running = 0, waiting = 0;
    in >> running >> waiting;
    return waiting / 1e9;
}

struct Flow {
    double lateness = 0; // the timer's worst lateness, seconds
    double mainCpu = 0;  // the most CPU the main thread used between two fires, seconds
    double waited = 0;   // how long the main thread waited for a CPU within the latest fire's gap, seconds
    double wall = 0;
    double cpu = 0;
    bool done = false;
};

// The app of one round: the system clock, a key window with a navigation stack [root, second].
class Round {
public:
    explicit Round(const fs::path& home) {
        context_ = Context::create({home, std::make_shared<SystemClock>(), {}});
        context_->makeCurrent();
        window_ = std::make_shared<Window>(DeviceProfile::current().screenBounds());
        nav_ = std::make_shared<NavigationController>();
        second_ = std::make_shared<ViewController>();
        driver_ = std::make_unique<testing::ScreenDriver>();
        Application::shared().launch(std::make_shared<ApplicationDelegate>());
        nav_->initWithRootViewController(std::make_shared<ViewController>());
        nav_->pushViewController(second_, false);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        ticks_ = ScopedTimer(context_->runLoop().scheduleRepeating(kTick, [this] {
            const auto now = std::chrono::steady_clock::now();
            const double cpu = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const double waited = runQueueSeconds();
            if (measuring_ && lastTick_) {
                const double late = std::chrono::duration<double>(now - *lastTick_).count() - kTick;
                if (late > worst_) {
                    worst_ = late;
                    worstWaited_ = waited - lastWaited_;
                }
                worstCpu_ = std::max(worstCpu_, cpu - lastCpu_);
            }
            lastTick_ = now;
            lastCpu_ = cpu;
            lastWaited_ = waited;
        }));
    }
    ~Round() {
        ticks_.cancel();
        driver_.reset();
        window_.reset();
        nav_.reset();
        second_.reset();
        context_->clearShared();
        context_->resignCurrent();
        auto tornDown = context_->tornDown();
        context_.reset();
        tornDown.wait_for(kFlowLimit);
    }

    Context& context() { return *context_; }
    NavigationController& nav() { return *nav_; }
    testing::ScreenDriver& driver() { return *driver_; }
    fs::path cameraRoll() const { return context_->sandbox().media() / PhotoAlbum::kSavedPhotos; }

    // Runs `start`, then the main run loop until `finished`, timing the main thread's lateness meanwhile.
    Flow measure(const std::function<void()>& start, const std::function<bool()>& finished) {
        Flow flow;
        // The timer fires a few times first: the gap from its last fire before the tap to the next counts.
        context_->runLoop().runUntil([] { return false; }, std::chrono::milliseconds(50));
        worst_ = 0;
        worstCpu_ = 0;
        worstWaited_ = 0;
        measuring_ = true;
        const double cpu0 = bench::cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        start();
        flow.done = context_->runLoop().runUntil(finished, kFlowLimit);
        flow.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        flow.cpu = bench::cpuSeconds() - cpu0;
        // A hold at the very end shows in the next tick.
        context_->runLoop().runUntil([] { return false; }, std::chrono::milliseconds(30));
        measuring_ = false;
        flow.lateness = worst_;
        flow.mainCpu = worstCpu_;
        flow.waited = worstWaited_;
        return flow;
    }

private:
    std::shared_ptr<Context> context_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<NavigationController> nav_;
    std::shared_ptr<ViewController> second_;
    std::unique_ptr<testing::ScreenDriver> driver_;
    ScopedTimer ticks_;
    bool measuring_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastTick_;
    double worst_ = 0;
    double lastCpu_ = 0;
    double worstCpu_ = 0;
    double lastWaited_ = 0;
    double worstWaited_ = 0;
};

Flow previewFlow(const fs::path& home, const fs::path& picture) {
    Round round(home);
    KWMediaPreviewController::Assets pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(Asset::fromFile(picture));
    auto screen = std::make_shared<KWImageSeeViewController>();
    screen->view()->setBackgroundColor(Color::white());
    screen->set_array(pages);
    auto shown = [&] {
        const auto& views = screen->pager()->subviews();
        return views.size() == 3 && std::all_of(views.begin(), views.end(), [](const auto& v) {
                   auto page = std::dynamic_pointer_cast<ImageView>(v);
                   return page && page->image();
               });
    };
    return round.measure([&] { round.nav().pushViewController(screen, false); }, shown);
}

Flow pickerFlow(const fs::path& home, const fs::path& picture) {
    static constexpr const char* kKey = "0123456789abcdef";
    Round round(home);
    FakeFileService files{kKey};
    FakeServer api;
    api.on("/up/v2/SetUserTaskFileKey", FakeServer::json({{"state", 1}}));
    auto& context = round.context();
    context.config().set("fileServiceBase", files.base());
    context.config().set("uploadSigningKey", kKey);
    context.config().set("uploadApiBase", api.base() + "/up/v2/");
    context.settings().set(KWUserIDKey, "s2001");
    context.settings().set(KWUserTypeKey, "1");
    context.settings().set(KWTaskIdKey, "T77");
    fs::create_directories(round.cameraRoll());
    fs::copy_file(picture, round.cameraRoll() / picture.filename());
    PhotoAlbum::shared()->notifyChange();

    auto picker = std::make_shared<FenkAssetsPickerControllerOne>();
    picker->setMaximumNumberOfSelectionPhoto(100);
    picker->setMaximumNumberOfSelectionVideo(0);
    round.nav().pushViewController(picker, false);
    // The grid's thumbnails are the picker's opening, not this flow: they are done before the tap.
    auto settled = [&] { return WorkInFlight::of(context)->count() == 0; };
    context.runLoop().runUntil(settled, kFlowLimit);
    if (!round.driver().choosePhoto(picture.filename().string())) {
        std::fprintf(stderr, "cannot choose %s: %s\n", picture.filename().c_str(), round.driver().lastError().c_str());
        return {};
    }
    context.runLoop().runUntil(settled, kFlowLimit);
    return round.measure(
        [&] { round.driver().tap("完成"); },
        [&] { return api.requestCount("/up/v2/SetUserTaskFileKey") > 0 && round.nav().topViewController() != picker; });
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0)
        rounds = std::max(1, std::atoi(argv[2]));
    const auto folder = bench::makeTempFolder("bench-main-thread-");
    if (folder.empty())
        return 2;
    if (!bench::runInChild([&] { return makePictures(folder); }))
        return 2;
    struct Named {
        const char* name;
        std::function<Flow(const fs::path&)> run;
        bool goal; // the small picture's flows are the floor: what the machine's load alone makes late
    };
    const Named flows[] = {
        {"preview, 3 pages of PANO_108.png",
         [&](const fs::path& home) { return previewFlow(home, folder / "PANO_108.png"); }, true},
        {"  floor: 3 pages of an 800x600 PNG",
         [&](const fs::path& home) { return previewFlow(home, folder / "SMALL.png"); }, false},
        {"answer picker done, PANO_200.png",
         [&](const fs::path& home) { return pickerFlow(home, folder / "PANO_200.png"); }, true},
        {"  floor: an 800x600 PNG", [&](const fs::path& home) { return pickerFlow(home, folder / "SMALL.png"); },
         false},
    };
    bool missed = false;
    std::printf("%-34s %9s %9s %11s %13s %8s %8s\n", "flow", "late ms", "(worst)", "cpu wait ms", "main cpu ms",
                "wall s", "cpu s");
    for (const auto& flow : flows) {
        std::vector<Flow> runs;
        bool done = true;
        for (int r = 0; r < rounds; ++r) {
            const auto home = folder / ("home-" + std::to_string(r));
            runs.push_back(flow.run(home));
            fs::remove_all(home);
            done = done && runs.back().done;
        }
        std::sort(runs.begin(), runs.end(), [](const Flow& a, const Flow& b) { return a.lateness < b.lateness; });
        const Flow& median = runs[runs.size() / 2];
        auto medianOf = [&](double Flow::*field) {
            std::vector<double> values;
            for (const auto& run : runs)
                values.push_back(run.*field);
            return bench::median(values);
        };
        const bool ok = done && (!flow.goal || median.lateness <= kGoalSeconds);
        missed = missed || !ok;
        std::printf("%-34s %9.1f %9.1f %11.1f %13.1f %8.3f %8.3f  %s\n", flow.name, median.lateness * 1000,
                    runs.back().lateness * 1000, median.waited * 1000, medianOf(&Flow::mainCpu) * 1000,
                    medianOf(&Flow::wall), medianOf(&Flow::cpu),
                    !done ? "NOT DONE"
                    : ok  ? "ok"
                          : "MISSED");
    }
    fs::remove_all(folder);
    return missed ? 1 : 0;
}
