// harbor-quill: launches the app in its sandbox and performs a person's actions read from a script (or
// standard input), printing the screen after each step. See platform/testing/ScriptRunner.h for the steps.
#include "app/KWAppDelegate.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: harbor-quill [--home DIR] [--config FILE] [--script FILE]\n"
    "  --home DIR     the app's home folder (default: $HARBOR_QUILL_HOME, else ~/.local/share/harbor-quill)\n"
    "  --config FILE  settings laid over assets/config.json (default: $HARBOR_QUILL_CONFIG)\n"
    "  --script FILE  the steps to perform (default: standard input)\n"
    "Steps, one a line: tap TEXT, tap-tag N, tab N, back, type FIELD TEXT, alert BUTTON, wait SECONDS,\n"
    "show, background, foreground, open-url URL [APP], quit. Quote texts with blanks: \"like this\".\n"
    "Exits with 1 when a step failed.\n";

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path home, config, script;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        std::filesystem::path* target = arg == "--home"     ? &home
                                        : arg == "--config" ? &config
                                        : arg == "--script" ? &script
                                                            : nullptr;
        if (!target || i + 1 >= argc) {
            std::cerr << "harbor-quill: " << (target ? "missing value for " : "unknown argument: ") << arg << "\n"
                      << kUsage;
            return 2;
        }
        *target = argv[++i];
    }

    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::cerr << "harbor-quill: cannot read " << script << "\n";
            return 2;
        }
    }

    // An empty home or configuration lets the context take $HARBOR_QUILL_HOME / $HARBOR_QUILL_CONFIG.
    auto context = platform::Context::create({home, std::make_shared<platform::SystemClock>(), config});
    context->makeCurrent();
    bool ok = false;
    {
        auto d = std::make_shared<KWAppDelegate>();
        platform::Application::shared().launch(d);
        platform::testing::ScreenDriver driver;
        platform::testing::ScriptRunner runner(driver, std::cout);
        ok = script.empty() ? runner.run(std::cin) : runner.run(file);
    }
    // The shared instances go while the services they use still exist.
    context->clearShared();
    context->resignCurrent();
    context.reset();
    return ok ? 0 : 1;
}
