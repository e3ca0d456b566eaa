#include "platform/testing/DriverOptions.h"

#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/testing/ScriptRunner.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace platform::testing {

namespace {

std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// Why the script file cannot be read, "" when it can.
std::string scriptProblem(const std::filesystem::path& script) {
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec))
        return "is a folder, not a file";
    std::ifstream in(script);
    return in ? std::string() : "cannot be read";
}

} // namespace

DriverOptions DriverOptions::parse(const std::vector<std::string>& args, std::string& error) {
    DriverOptions options;
    error.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--manual-clock") {
            options.manualClock = true;
            continue;
        }
        std::filesystem::path* target = arg == "--home"     ? &options.home
                                        : arg == "--config" ? &options.config
                                        : arg == "--script" ? &options.script
                                                            : nullptr;
        if (!target) {
            error = "unknown argument: " + arg;
            return options;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "missing value for " + arg;
            return options;
        }
        *target = args[++i];
    }
    return options;
}

std::string DriverOptions::usage() {
    return "usage: harbor-quill [--home DIR] [--config FILE] [--script FILE] [--manual-clock]\n"
           "  --home DIR      the app's home folder, made when missing (default: $HARBOR_QUILL_HOME, else\n"
           "                  ~/.local/share/harbor-quill)\n"
           "  --config FILE   a JSON object of settings laid over assets/config.json (default:\n"
           "                  $HARBOR_QUILL_CONFIG); the server addresses are \"mainApiBase\", \"uploadApiBase\",\n"
           "                  \"fileServiceBase\", \"cloudDiskBase\", \"avatarBase\"\n"
           "  --script FILE   the steps to perform (default: standard input)\n"
           "  --manual-clock  time moves only with the steps wait and advance\n"
           "The screen is printed on standard output after each step; the app's console log goes to\n"
           "standard error. Steps, one a line (# starts a comment; quote a text holding blanks: \"like this\"):\n" +
           ScriptRunner::stepHelp() +
           fmt::format("After each step the driver waits until none of the work it set off (requests, dispatch "
                       "tasks) is on its\nway. A step may take {:g} seconds in all: one whose work is still on its "
                       "way then fails, naming\nwhat is, and one that ended later fails, saying how long it took.\n"
                       "Exits with 1 when a step failed, 2 when the arguments cannot be used.\n",
                       ScriptRunner::Options{}.settleLimit);
}

std::string DriverOptions::resolveAndCheck() {
    const bool configGiven = !config.empty();
    if (!configGiven)
        config = environmentPath("HARBOR_QUILL_CONFIG");
    if (!config.empty()) {
        if (auto problem = Config::problemWith(config); !problem.empty())
            return fmt::format("{} {}: {}", configGiven ? "--config" : "$HARBOR_QUILL_CONFIG", config.string(),
                               problem);
    }
    const bool homeGiven = !home.empty();
    if (!homeGiven)
        home = Sandbox::defaultHome();
    if (auto problem = Sandbox::prepare(home); !problem.empty())
        return fmt::format("{} {}: {}",
                           homeGiven                                       ? "--home"
                           : !environmentPath("HARBOR_QUILL_HOME").empty() ? "$HARBOR_QUILL_HOME"
                                                                           : "the home",
                           home.string(), problem);
    if (!script.empty()) {
        if (auto problem = scriptProblem(script); !problem.empty())
            return fmt::format("--script {}: {}", script.string(), problem);
    }
    return {};
}

} // namespace platform::testing
