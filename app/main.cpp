// harbor-quill: launches the app in its sandbox and performs a person's actions read from a script (or
// standard input), printing the screen after each step. `harbor-quill --help` lists the options and steps.
#include "app/KWAppDelegate.h"
#include "platform/core/AppQuit.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/testing/DriverOptions.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/Application.h"
#include "ui/KWScreenRegistry.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using platform::testing::DriverOptions;
    std::string error;
    auto options = DriverOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!error.empty()) {
        std::cerr << "harbor-quill: " << error << " (harbor-quill --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << DriverOptions::usage();
        return 0;
    }
    // A home, settings file or script that cannot be used stops here, before the app runs on defaults.
    if (auto problem = options.resolveAndCheck(); !problem.empty()) {
        std::cerr << "harbor-quill: " << problem << "\n";
        return 2;
    }
    std::ifstream file;
    if (!options.script.empty())
        file.open(options.script);

    std::shared_ptr<platform::Clock> clock;
    if (options.manualClock)
        clock = std::make_shared<platform::ManualClock>(platform::SystemClock().now()); // today, standing still
    else
        clock = std::make_shared<platform::SystemClock>();
    auto context = platform::Context::create({options.home, clock, options.config});
    context->makeCurrent();
    bool ok = false;
    {
        auto d = std::make_shared<KWAppDelegate>();
        platform::Application::shared().launch(d);
        platform::testing::ScreenDriver driver;
        driver.setScreenOpener(KWScreenRegistry::opener());
        platform::testing::ScriptRunner runner(driver, std::cout);
        if (options.script.empty()) {
            // Steps typed by hand: the person sees where they start and how to go on.
            runner.show();
            std::cerr << "Type a step and press Enter, such as: tap 登录 (harbor-quill --help lists the steps); "
                         "quit or Ctrl-D stops."
                      << std::endl;
            ok = runner.run(std::cin);
        } else {
            ok = runner.run(file);
        }
    }
    // The work the steps set off ends (a recording's conversion enters its row) before the app goes, the
    // settings are saved, and the shared instances go while the services they use still exist.
    const bool ended = platform::AppQuit::quit(
        std::move(context), [](const std::string& line) { std::cerr << "harbor-quill: " << line << std::endl; });
    return ok && ended ? 0 : 1;
}
