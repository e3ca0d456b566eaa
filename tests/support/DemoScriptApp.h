#pragma once

#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApp.h"
#include "tests/support/demo/DemoServer.h"

#include <sstream>
#include <string>
#include <vector>

// The whole app against the demo server, as scripts/run starts it for a demo script: the APIs point at the
// server, the photo library starts as a copy of the demo album, the phone's time zone is Asia/Shanghai (or
// the one given, as scripts/run takes TZ), `open` makes screens from the app's registry, and a script runner
// works on the screen. A screen folder's test runs its demo script through it
// without reaching app/.
//
//     DemoScriptApp run;                                   // launched, the login screen shows
//     ASSERT_TRUE(run.runScript("circle.script")) << run.printed();
//     EXPECT_THAT(run.shows()[0], HasSubstr("..."));
//     auto feed = std::dynamic_pointer_cast<NRClassesViewController>(AppHarness::tabRoot(0));
class DemoScriptApp {
public:
    // The zone of the platform's phones, which scripts/run gives the app unless TZ names another.
    static constexpr const char* kPhoneZone = "Asia/Shanghai";

    explicit DemoScriptApp(const char* phoneZone = kPhoneZone);
    ~DemoScriptApp();
    DemoScriptApp(const DemoScriptApp&) = delete;
    DemoScriptApp& operator=(const DemoScriptApp&) = delete;

    // Runs assets/demo/`name` line by line, as the harbor-quill binary does: each step returns once the app
    // has nothing on its way. False when a line failed or the file cannot be read.
    bool runScript(const std::string& name);
    // One script line.
    bool runLine(const std::string& line);

    // The runner itself, for whole scripts run as the harbor-quill binary runs them.
    platform::testing::ScriptRunner& runner() { return runner_; }

    // What the steps printed, and each "show" step's part of it, in order.
    std::string printed() const { return output_.str(); }
    std::vector<std::string> shows() const;

private:
    ScopedTimeZone zone_; // first: the app and the server run in it from start to end

public:
    DemoServer demo; // it outlives the app's requests
    TestApp app;
    platform::testing::ScreenDriver driver;

private:
    std::ostringstream output_;
    platform::testing::ScriptRunner runner_;
};
