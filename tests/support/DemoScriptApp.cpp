#include "tests/support/DemoScriptApp.h"

#include "app/KWAppDelegate.h"
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/http/HttpWorker.h"
#include "platform/ui/Application.h"
#include "tests/support/ScriptSteps.h"
#include "ui/KWScreenRegistry.h"

#include <filesystem>
#include <fstream>

DemoScriptApp::DemoScriptApp()
    : demo(DemoServer::loadTable(DemoServer::defaultTableFile())),
      runner_(driver, output_, platform::testing::ScriptRunner::Options{10.0, 0.0}) {
    auto& config = app.context().config();
    // Every server address at the demo server, as scripts/run sets them.
    config.set("mainApiBase", demo.base() + "/v2/");
    config.set("uploadApiBase", demo.base() + "/v2/");
    config.set("fileServiceBase", demo.base());
    config.set("cloudDiskBase", demo.base() + "/");
    config.set("avatarBase", demo.base() + "/");
    std::filesystem::copy(platform::Config::assetsDir() / "demo" / "album", app.context().sandbox().media(),
                          std::filesystem::copy_options::recursive);
    platform::Application::shared().launch(std::make_shared<KWAppDelegate>());
    driver.setScreenOpener(KWScreenRegistry::opener());
}

DemoScriptApp::~DemoScriptApp() = default;

bool DemoScriptApp::runScript(const std::string& name, const std::function<bool()>& settled) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / name);
    if (!script) {
        output_ << "cannot read the demo script " << name << "\n";
        return false;
    }
    bool ok = true;
    for (std::string line; std::getline(script, line);)
        ok = runLine(line, settled) && ok;
    return ok;
}

bool DemoScriptApp::runLine(const std::string& line, const std::function<bool()>& settled) {
    const bool ok = runner_.runLine(line);
    const bool served = settle() && (!settled || app.runUntil(settled));
    return ok && served;
}

bool DemoScriptApp::settle() {
    auto& loop = app.runLoop();
    auto http = platform::HttpWorker::of(app.context());
    // A reply's handler may start the next request: serve until a pass starts none.
    for (int pass = 0; pass < 100; ++pass) {
        loop.runUntilIdle();
        if (!app.runUntil([&] { return http->pendingCount() == 0; }))
            return false;
        loop.runUntilIdle();
        if (http->pendingCount() == 0)
            return true;
    }
    return false;
}

std::vector<std::string> DemoScriptApp::shows() const {
    std::vector<std::string> shows;
    for (auto& step : scriptSteps(output_.str()))
        if (step.rfind("> show", 0) == 0)
            shows.push_back(step);
    return shows;
}
