#pragma once

#include "app/KWAppDelegate.h"
#include "app/MainTabBarViewController.h"
#include "circle/NRClassesViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/TestApp.h"
#include "tests/support/demo/DemoServer.h"
#include "ui/KWScreenRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <istream>
#include <sstream>

// The app against the demo server as scripts/run runs it: every server address on the demo server, the demo
// album in the photo library, the steps of a script run on the manual clock.
class DemoScript : public ::testing::Test {
protected:
    DemoScript() {
        auto& config = app.context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        config.set("fileServiceBase", demo.base());
        std::filesystem::copy(platform::Config::assetsDir() / "demo" / "album", app.context().sandbox().media(),
                              std::filesystem::copy_options::recursive);
        platform::Application::shared().launch(std::make_shared<KWAppDelegate>());
        // As the app binary's driver: `open` makes screens from the registry.
        driver.setScreenOpener(KWScreenRegistry::opener());
    }

    // The class tab's navigation controller and its root, once the tab bar has been built.
    static std::shared_ptr<platform::NavigationController> classTab() {
        const auto& tabs = MainTabBarViewController::shareInstance()->viewControllers();
        return tabs.empty() ? nullptr : std::dynamic_pointer_cast<platform::NavigationController>(tabs.front());
    }
    static std::shared_ptr<NRClassesViewController> feed() {
        auto nav = classTab();
        if (!nav || nav->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<NRClassesViewController>(nav->viewControllers().front());
    }
    // Each line, then the run loop until the class tab has its answers (the feed's requests show no HUD for
    // the runner to wait on) and `alsoDone` holds.
    bool runScript(std::istream& in, const std::function<bool()>& alsoDone = {}) {
        bool ok = true;
        for (std::string line; std::getline(in, line);) {
            ok = runner.runLine(line) && ok;
            app.runUntil([&] {
                auto screen = feed();
                const bool answered =
                    !screen || (demo.server().requestCount("/v2/GetQuans") > 0 && !screen->isWaitingForReplies());
                return answered && (!alsoDone || alsoDone());
            });
        }
        return ok;
    }
    std::string printed() const { return output.str(); }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    TestApp app;
    platform::testing::ScreenDriver driver;
    std::ostringstream output;
    platform::testing::ScriptRunner runner{driver, output, platform::testing::ScriptRunner::Options{10.0, 0.0}};
};
