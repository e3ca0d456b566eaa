#pragma once

#include "circle/NRClassesViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <istream>
#include <sstream>

// The app against the demo server as scripts/run runs it: every server address on the demo server, the demo
// album in the photo library, the steps of a script run on the manual clock by the harness's driver (which
// opens screens by class name from the registry, as the app binary's does).
class DemoScript : public ::testing::Test {
protected:
    DemoScript() {
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        config.set("fileServiceBase", demo.base());
        std::filesystem::copy(platform::Config::assetsDir() / "demo" / "album", h.app().context().sandbox().media(),
                              std::filesystem::copy_options::recursive);
        h.launch();
    }

    // The class tab's navigation controller and its root, once the tab bar has been built.
    std::shared_ptr<platform::NavigationController> classTab() const {
        auto root = h.tabRoot(0);
        return root ? root->navigationController() : nullptr;
    }
    std::shared_ptr<NRClassesViewController> feed() const {
        return std::dynamic_pointer_cast<NRClassesViewController>(h.tabRoot(0));
    }
    // Each line, then the run loop until the class tab has its answers (the feed's requests show no HUD for
    // the runner to wait on) and `alsoDone` holds.
    bool runScript(std::istream& in, const std::function<bool()>& alsoDone = {}) {
        bool ok = true;
        for (std::string line; std::getline(in, line);) {
            ok = runner.runLine(line) && ok;
            h.app().runUntil([&] {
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
    AppHarness h{false};
    std::ostringstream output;
    platform::testing::ScriptRunner runner{h.screen(), output, platform::testing::ScriptRunner::Options{10.0, 0.0}};
};
