#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::testing {

// The `harbor-quill` command line: the app's home, its settings file, the script to run, the clock. A
// home, settings file or script that cannot be used is refused before the app starts, with one line
// saying which and why.
struct DriverOptions {
    std::filesystem::path home;   // empty: $HARBOR_QUILL_HOME, else the default home
    std::filesystem::path config; // empty: $HARBOR_QUILL_CONFIG, else none
    std::filesystem::path script; // empty: standard input
    bool manualClock = false;
    bool help = false;

    // Reads the arguments after the program's name; on an unknown argument or a missing value, `error`
    // says which and the options are not to be used.
    static DriverOptions parse(const std::vector<std::string>& args, std::string& error);
    // The usage text with every script step.
    static std::string usage();

    // Fills in the home and settings file the environment gives, makes the home's folders and checks the
    // settings file and the script: "" when all can be used, else one line naming the first that cannot
    // and why.
    std::string resolveAndCheck();
};

} // namespace platform::testing
