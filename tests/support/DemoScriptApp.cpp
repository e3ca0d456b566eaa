/*
 * Starts the whole app against a local demo server for script-driven tests, then runs demo scripts
 * through a ScriptRunner that prints into an in-memory buffer. The constructor relies on member
 * order: the time zone is set before the server and the app exist, and the runner is built last,
 * from the driver and the buffer.
 */
#include "tests/support/DemoScriptApp.h"

#include "app/KWAppDelegate.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/Application.h"
#include "tests/support/ScriptSteps.h"
#include "ui/KWScreenRegistry.h"

#include <filesystem>
#include <fstream>

DemoScriptApp::DemoScriptApp(const char* phoneZone)
    : zone_(phoneZone),
      // The server's stamps count back from the test clock's start, as the demo server's from the start of
      // harbor-quill's manual clock.
      demo(DemoServer::loadTable(DemoServer::defaultTableFile()), 0,
           static_cast<std::time_t>(platform::ManualClock().now())),
      runner_(driver, output_) {
    // The settings are written after the app object exists but before launch, so the delegate
    // starts with the demo addresses.
    auto& config = app.context().config();
    // Every server address at the demo server, as scripts/run sets them.
    config.set("mainApiBase", demo.base() + "/v2/");
    config.set("uploadApiBase", demo.base() + "/v2/");
    config.set("fileServiceBase", demo.base());
    config.set("cloudDiskBase", demo.base() + "/");
    config.set("avatarBase", demo.base() + "/");
    std::filesystem::copy(platform::Config::assetsDir() / "demo" / "album", app.context().sandbox().media(),
                          std::filesystem::copy_options::recursive);
    // The screen opener is set only after launch, so it is in place before any script line uses
    // `open`.
    platform::Application::shared().launch(std::make_shared<KWAppDelegate>());
    driver.setScreenOpener(KWScreenRegistry::opener());
}

DemoScriptApp::~DemoScriptApp() = default;

bool DemoScriptApp::runScript(const std::string& name) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / name);
    if (!script) {
        output_ << "cannot read the demo script " << name << "\n";
        return false;
    }
    bool ok = true;
    // runLine comes first in the expression, so every line runs even after one fails, and the
    // result is false if any line failed.
    for (std::string line; std::getline(script, line);)
        ok = runLine(line) && ok;
    return ok;
}

bool DemoScriptApp::runLine(const std::string& line) {
    return runner_.runLine(line);
}

std::vector<std::string> DemoScriptApp::shows() const {
    std::vector<std::string> shows;
    // Keeps only the steps whose text starts with "> show"; rfind at position 0 tests the prefix
    // without scanning the rest.
    for (auto& step : scriptSteps(output_.str()))
        if (step.rfind("> show", 0) == 0)
            shows.push_back(step);
    return shows;
}
