// Quitting the app while a recording is still being converted: the quit waits for the conversion, so the
// next app on the same home has the recording with its row and the settings of the run; or, when it gives
// up, it says so and leaves no part-made MP3, the recording kept in the recorder's file.
#include "app/KWAppDelegate.h"
#include "media/KWMp3Converter.h"
#include "media/KWRecordingListViewController.h"
#include "media/KWSoundRecorderViewController.h"
#include "platform/core/AppQuit.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/Application.h"
#include "services/SQlite3.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/demo/DemoServer.h"
#include "ui/KWScreenRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The settings' switch "2G/3G/4G下自动加载图片" (tag 10), off after a login.
constexpr const char* kPictureSwitchKey = "isAutoloadPicture";

// The app on `home` against the demo server, as harbor-quill starts it, with a script runner on its screen.
class AppOnHome {
public:
    AppOnHome(const fs::path& home, const DemoServer& demo)
        : context_(Context::create({home, std::make_shared<ManualClock>(), {}})) {
        context_->makeCurrent();
        auto& config = context_->config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        config.set("fileServiceBase", demo.base());
        config.set("cloudDiskBase", demo.base() + "/");
        config.set("avatarBase", demo.base() + "/");
        Application::shared().launch(std::make_shared<KWAppDelegate>());
        driver_.emplace();
        driver_->setScreenOpener(KWScreenRegistry::opener());
        runner_.emplace(*driver_, printed_);
    }
    ~AppOnHome() {
        if (context_)
            quit([](const std::string&) {});
    }
    AppOnHome(const AppOnHome&) = delete;
    AppOnHome& operator=(const AppOnHome&) = delete;

    bool run(const std::vector<std::string>& lines) {
        bool ok = true;
        for (const auto& line : lines)
            ok = runner_->runLine(line) && ok;
        return ok;
    }
    platform::testing::ScreenDriver& driver() { return *driver_; }
    Context& context() { return *context_; }
    std::string printed() const { return printed_.str(); }
    // What harbor-quill does at `quit` (and at the end of its script).
    bool quit(const AppQuit::Say& say, const AppQuit::Limits& limits = {}) {
        runner_.reset();
        driver_.reset();
        return AppQuit::quit(std::move(context_), say, limits);
    }

private:
    std::shared_ptr<Context> context_;
    std::ostringstream printed_;
    std::optional<platform::testing::ScreenDriver> driver_;
    std::optional<platform::testing::ScriptRunner> runner_;
};

// Holds every conversion back at its start until released or stopped.
class HeldConversions {
public:
    HeldConversions() {
        KWMp3Converter::setHoldForTesting([this](std::stop_token stop) {
            entered_.set_value();
            const auto until = std::chrono::steady_clock::now() + kHangLimit;
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < until &&
                   released_.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            }
        });
    }
    ~HeldConversions() { KWMp3Converter::setHoldForTesting({}); }
    HeldConversions(const HeldConversions&) = delete;
    HeldConversions& operator=(const HeldConversions&) = delete;

    bool entered() { return enteredOnce_.wait_for(kHangLimit) == std::future_status::ready; }
    void release() { release_.set_value(); }

private:
    std::promise<void> entered_, release_;
    std::future<void> enteredOnce_ = entered_.get_future();
    std::shared_future<void> released_ = release_.get_future().share();
};

class QuitTest : public ::testing::Test {
protected:
    QuitTest()
        : demo(DemoServer::loadTable(DemoServer::defaultTableFile()), 0,
               static_cast<std::time_t>(ManualClock().now())) {}

    // Logs the teacher in, turns the picture switch on in the settings, and records three seconds in the
    // resource library up to the stop button, which is left to the test.
    void recordInTheLibrary(AppOnHome& app) {
        ASSERT_TRUE(app.run({"type 请输入Tesslink账号 teacher", "type 请输入Tesslink密码 demo123", "tap 登录", "wait 2",
                             "tab 4", "tap 设置", "tap-tag 10", "back", "tap 手机资源",
                             "tap more_button_res_audio_normal", "tap 录制声音", "tap 按下", "advance 3"}))
            << app.printed();
        ASSERT_EQ(app.context().settings().string(kPictureSwitchKey), "1");
    }
    std::vector<fs::path> mp3s() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(home.path() / "Documents"))
            if (entry.path().extension() == ".mp3")
                found.push_back(entry.path());
        return found;
    }
    TempDir home;
    DemoServer demo;
    HeldConversions held;
};

TEST_F(QuitTest, QuitWaitsForTheConversionAndTheNextAppHasTheRecordingAndTheSettings) {
    std::vector<std::string> said;
    {
        AppOnHome app(home.path(), demo);
        recordInTheLibrary(app);
        ASSERT_TRUE(app.driver().tap("结束")) << app.driver().lastError();
        ASSERT_TRUE(held.entered());
        EXPECT_EQ(app.driver().hudText(), KWSoundRecorderViewController::kConverting);
        const auto mp3 = mp3s();
        ASSERT_EQ(mp3.size(), 1u);
        // Let go of once the quit says it waits for it: the conversion still runs when the person quits.
        EXPECT_TRUE(app.quit([&](const std::string& line) {
            if (said.empty())
                held.release();
            said.push_back(line);
        }));
        ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
        EXPECT_EQ(said[0],
                  "quitting once this work has ended (at most 300 s): the MP3 conversion into " + mp3[0].string());
    }

    AppOnHome next(home.path(), demo);
    // The switch as the quit saved it (the next login sets the switches to their defaults again).
    EXPECT_EQ(next.context().settings().string(kPictureSwitchKey), "1");
    // The login screen shows the stored account and password.
    ASSERT_TRUE(next.run({"tap 登录", "wait 2"})) << next.printed();
    const auto mp3 = mp3s();
    ASSERT_EQ(mp3.size(), 1u);
    std::string error;
    const auto sound = AudioPlayer::create(mp3[0], error);
    ASSERT_TRUE(sound) << error;
    EXPECT_NEAR(sound->duration(), 3.0, 0.03);
    const auto rows = SQlite3::defaultDBManager()->localFiles();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->unfiled, std::vector<std::string>{mp3[0].string()});
    // The library's list of recordings shows it, and a tap on it opens its player.
    ASSERT_TRUE(next.run({"tab 4", "tap 手机资源", "tap more_button_res_audio_normal", "tap 从手机选择"}))
        << next.printed();
    const auto listed = KWRecordingListViewController::timeText(mp3[0].filename().string());
    ASSERT_TRUE(next.run({"tap \"" + listed + "\""})) << next.printed();
    EXPECT_THAT(next.printed(), HasSubstr("<KWSoundPlayViewController>"));
    EXPECT_TRUE(next.driver().isShowing("00:00:03")) << next.printed();
}

// A quit that waits no longer stops the conversion: it says what it gave up, the part-made MP3 goes, no row
// names it, and the recording is still in the recorder's file; the settings are saved all the same.
TEST_F(QuitTest, AQuitThatGivesUpStopsTheConversionAndLeavesNothingHalfMade) {
    std::vector<std::string> said;
    fs::path recording;
    {
        AppOnHome app(home.path(), demo);
        recordInTheLibrary(app);
        recording = app.context().sandbox().tmp() / KWSoundRecorderViewController::kRecordingFileName;
        ASSERT_TRUE(app.driver().tap("结束")) << app.driver().lastError();
        ASSERT_TRUE(held.entered());
        const auto mp3 = mp3s();
        ASSERT_EQ(mp3.size(), 1u);
        AppQuit::Limits limits;
        limits.work = std::chrono::milliseconds(0);
        limits.stopping = kHangLimit;
        limits.tearDown = kHangLimit;
        EXPECT_FALSE(app.quit([&](const std::string& line) { said.push_back(line); }, limits));
        ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
        EXPECT_EQ(said[1], "gave up waiting after 0 s; stopped: the MP3 conversion into " + mp3[0].string());
    }
    EXPECT_TRUE(mp3s().empty()) << "no part-made MP3";
    // Three seconds of 16-bit stereo at 44100 Hz after the recorder's header.
    EXPECT_EQ(fs::file_size(recording), AudioRecorder::kHeaderBytes + 3 * 44100 * 4);

    AppOnHome next(home.path(), demo);
    EXPECT_EQ(next.context().settings().string(kPictureSwitchKey), "1");
    const auto rows = SQlite3::defaultDBManager()->localFiles();
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->unfiled.empty() && rows->filed.empty());
}

} // namespace
