#pragma once

// A demo script of the class circle (assets/demo/*.script) against the demo server, as scripts/run runs it.
#include "circle/NRClassesViewController.h"
#include "circle/NRTrendTableView.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CircleDemoScript : public ::testing::Test {
protected:
    // The class tab's root and its navigation controller, once the tab bar has been built.
    static std::shared_ptr<NRClassesViewController> feed() {
        return std::dynamic_pointer_cast<NRClassesViewController>(AppHarness::tabRoot(0));
    }
    static std::shared_ptr<platform::NavigationController> classTab() {
        auto root = AppHarness::tabRoot(0);
        return root ? root->navigationController() : nullptr;
    }
    bool runScript(const std::string& name) { return run.runScript(name); }
    std::string printed() const { return run.printed(); }
    // What each "show" step printed, in order.
    std::vector<std::string> shows() const { return run.shows(); }

    DemoScriptApp run;
    DemoServer& demo = run.demo;
    TestApp& app = run.app;
};
