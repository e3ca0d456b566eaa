#pragma once

#include "media/KWMp3Converter.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "services/KWSettingsKeys.h"
#include "services/SQlite3.h"
#include "tests/media/StandInScreen.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A launched app whose key window shows a navigation stack [root, second], a 440 Hz tone as the microphone,
// a signed-in teacher, and a driver that touches the screen as a person would.
class SoundScreenFixture : public ::testing::Test {
protected:
    SoundScreenFixture() {
        EXPECT_TRUE(platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>()));
        app.context().config().set(platform::AudioInput::kConfigKey,
                                   {{"mode", "tone"}, {"frequency", 440}, {"level", 0.5}});
        signIn("t1001", "2");
        nav = platform::NavigationController::create(root);
        nav->pushViewController(second, false);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }

    // The app makes the resource table at launch.
    void SetUp() override { SQlite3::defaultDBManager()->createTableSourceUrl(); }

    void signIn(const std::string& account, const std::string& type) {
        app.context().settings().set(KWUserIDKey, account);
        app.context().settings().set(KWUserTypeKey, type);
    }

    void push(const std::shared_ptr<platform::ViewController>& screen) { nav->pushViewController(screen, false); }
    std::shared_ptr<platform::ViewController> top() const { return nav->topViewController(); }
    std::filesystem::path documents() const { return app.context().sandbox().documents(); }

    // An MP3 of `seconds` of the tone in Documents, made the way the recorder makes one.
    std::filesystem::path makeMp3(double seconds, const std::string& name) {
        platform::AudioSession::sharedInstance()->setCategory(platform::AudioSession::Category::PlayAndRecord);
        const auto recording = app.context().sandbox().tmp() / "tone.caf";
        {
            std::string error;
            auto recorder = platform::AudioRecorder::create(recording, {}, error);
            EXPECT_TRUE(recorder && recorder->record()) << error;
            app.clock().advance(seconds);
            recorder->stop();
        }
        const auto mp3 = documents() / name;
        EXPECT_TRUE(KWMp3Converter::convert(recording, mp3).succeeded);
        return mp3;
    }

    TestApp app;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    std::shared_ptr<platform::ViewController> root = std::make_shared<StandInScreen>("RootScreen");
    std::shared_ptr<platform::ViewController> second =
        std::make_shared<StandInScreen>("PomavTaskReleaseViewController");
    std::shared_ptr<platform::NavigationController> nav;
    platform::testing::ScreenDriver driver;
};
