#pragma once

// A demo script of the class circle (assets/demo/*.script) against the demo server, as scripts/run runs it.
#include "circle/NRClassesViewController.h"
#include "circle/NRTrendTableView.h"
#include "platform/core/Config.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/AppHarness.h"
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class CircleDemoScript : public ::testing::Test {
protected:
    CircleDemoScript() {
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        h.launch();
    }

    // The class tab, once the tab bar has been built.
    std::shared_ptr<NRClassesViewController> feed() const {
        return std::dynamic_pointer_cast<NRClassesViewController>(h.tabRoot(0));
    }
    // Each line, then the run loop until the class tab has its answers (the feed's requests show no HUD for
    // the runner to wait on).
    bool runScript(std::istream& in) {
        bool ok = true;
        for (std::string line; std::getline(in, line);) {
            ok = runner.runLine(line) && ok;
            h.app().runUntil([&] {
                auto screen = feed();
                return !screen || (demo.server().requestCount("/v2/GetQuans") > 0 && !screen->isWaitingForReplies());
            });
        }
        return ok;
    }
    // The script file of that name in assets/demo/.
    bool runScript(const std::string& name) {
        std::ifstream script(platform::Config::assetsDir() / "demo" / name);
        return script && runScript(script);
    }
    std::string printed() const { return output.str(); }
    // What each "show" step printed, in order.
    std::vector<std::string> shows() const {
        std::vector<std::string> out;
        const std::string text = printed();
        for (std::size_t at = text.find("> show"); at != std::string::npos; at = text.find("> show", at + 1)) {
            // Up to the next step.
            const std::size_t next = text.find("\n> ", at + 1);
            out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        }
        return out;
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    AppHarness h{false};
    std::ostringstream output;
    platform::testing::ScriptRunner runner{h.screen(), output, platform::testing::ScriptRunner::Options{10.0, 0.0}};
};
