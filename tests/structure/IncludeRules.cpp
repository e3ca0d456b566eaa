/*
 * Checks quoted include directives in a source tree against a table of units, meaning folders or
 * the harness group, and the units each one may include. checkTree walks the tree, skips hidden
 * and build folders, reports source files outside every unit, and passes each file's text to
 * checkSource. checkSource resolves each include the way the compiler looks it up and asks whyNot.
 * whyNot maps both paths to units through unitOf, which picks the longest table key that is a
 * folder prefix, and looks up the table.
 */
#include "tests/structure/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Units = std::set<std::string>;

// Names a unit that is not a folder. unitOf assigns certain files in tests/support to it by file
// stem.
const std::string kHarness = "tests/support/AppHarness";

// The platform units other than platform/testing. platform/testing, services and the test units
// may all include these.
const Units& platformBelowTesting() {
    static const Units units = {"platform/core", "platform/http", "platform/ui", "platform/media", "platform/sdk"};
    return units;
}

const Units& screenFolders() {
    static const Units units = {"circle", "homework", "me", "media", "resources"};
    return units;
}

// Returns the union of the given sets.
Units join(std::initializer_list<Units> parts) {
    Units all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// What each unit may include besides itself.
const std::map<std::string, Units>& table() {
    // Built once on first use and shared by every later lookup.
    static const std::map<std::string, Units> rules = [] {
        std::map<std::string, Units> t;
        t["platform/core"] = {};
        t["platform/http"] = {"platform/core"};
        t["platform/ui"] = {"platform/core", "platform/http"};
        t["platform/media"] = {"platform/core", "platform/http", "platform/ui"};
        t["platform/sdk"] = {"platform/core", "platform/http", "platform/ui"};
        t["platform/testing"] = platformBelowTesting();
        t["services"] = platformBelowTesting();
        t["ui"] = join({platformBelowTesting(), {"services"}});
        for (const auto& screen : screenFolders())
            t[screen] = join({platformBelowTesting(), {"services", "ui"}});
        t["app"] = join({platformBelowTesting(), {"platform/testing", "services", "ui"}, screenFolders()});

        // The tests of each folder above, made before the test-only units join the table.
        std::map<std::string, Units> tests;
        // For each folder's unit X, tests/X may use what X may use, plus X itself,
        // platform/testing and tests/support. The tests of app and of screen folders may also use
        // the harness. For example, tests/homework gets homework, ui, services, the platform units
        // and the harness.
        for (const auto& [unit, allowed] : t) {
            Units mayUse = join({allowed, {unit, "platform/testing", "tests/support"}});
            if (unit == "app" || screenFolders().count(unit))
                mayUse.insert(kHarness);
            tests["tests/" + unit] = mayUse;
        }
        // Every key in tests starts with "tests/", and no such key is in t yet, so the merge moves
        // all of them.
        t.merge(tests);

        const Units allPlatform = join({platformBelowTesting(), {"platform/testing"}});
        t["tests/support"] = join({allPlatform, {"services"}});
        // The harness may use whatever app may use, plus app itself and tests/support.
        t[kHarness] = join({t["app"], {"app", "tests/support"}});
        t["tests/demo"] = join({allPlatform, {"services", "tests/support"}});
        // An empty set, so a file here may include only files of its own unit.
        t["tests/structure"] = {};
        t["bench"] = join({t[kHarness], {kHarness}});
        // The fuzz targets try the platform's own checks against the libraries they guard.
        t["fuzz"] = {"platform/core"};
        return t;
    }();
    return rules;
}

bool isSource(const fs::path& path) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".hh", ".inl", ".cpp", ".cc", ".cxx"};
    return extensions.count(path.extension().string()) > 0;
}

} // namespace

// The prefix must be followed by '/', so "platform/coreX/a.h" does not fall in platform/core. For
// "tests/services/X.cpp", tests/services wins over any shorter match. A path under no key gives an
// empty text.
std::string IncludeRules::unitOf(const std::string& path) {
    const fs::path p(path);
    // The harness files that launch the whole app (and register stand-ins in its screen registry, or reach
    // its list screens) form one unit of their own.
    if (p.parent_path() == "tests/support" && (p.stem() == "AppHarness" || p.stem() == "DemoScriptApp" ||
                                               p.stem() == "OpenedScreen" || p.stem() == "ListScreens"))
        return kHarness;
    std::string best;
    for (const auto& [unit, allowed] : table()) {
        if (path.size() > unit.size() && path.compare(0, unit.size(), unit) == 0 && path[unit.size()] == '/' &&
            unit.size() > best.size())
            best = unit;
    }
    return best;
}

// Returns nullopt when the include is allowed. Otherwise it returns a sentence naming the units,
// or the path whose folder is unknown.
std::optional<std::string> IncludeRules::whyNot(const std::string& from, const std::string& to) {
    const std::string fromUnit = unitOf(from);
    const std::string toUnit = unitOf(to);
    if (fromUnit.empty())
        return from + " is in a folder the dependency table does not know";
    if (toUnit.empty())
        return to + " is in a folder the dependency table does not know";
    // An include within one unit is always allowed, even though table entries do not list the unit
    // itself.
    if (fromUnit == toUnit || table().at(fromUnit).count(toUnit))
        return std::nullopt;
    std::string reason = fromUnit + " may not include " + toUnit;
    if (screenFolders().count(fromUnit) && screenFolders().count(toUnit))
        reason += " (screen folders reach each other through the screen registry in ui/)";
    else if (toUnit == "app")
        reason += " (only app reaches app/; the app shell is an interface in ui/)";
    return reason;
}

std::vector<IncludeRules::Violation> IncludeRules::checkSource(const fs::path& root, const std::string& file,
                                                               const std::string& text) {
    // Matches only quoted includes. Angle-bracket includes are never checked.
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The pattern only on lines that can hold an include: std::regex on every line of the tree took
        // seconds (more under the sanitizers).
        std::smatch match;
        if (line.find("include") == std::string::npos || !std::regex_search(line, match, includeLine))
            continue;
        const std::string written = match[1];
        // As the compiler looks: beside the including file first, then from the repository root.
        std::optional<std::string> target;
        // Looks beside the including file first, then from the root. A normalised path that
        // escapes the root through "..", or that is not a regular file under the root, is skipped.
        for (const fs::path& candidate : {fs::path(file).parent_path() / written, fs::path(written)}) {
            const fs::path relative = candidate.lexically_normal();
            if (!relative.empty() && *relative.begin() != ".." && fs::is_regular_file(root / relative)) {
                target = relative.generic_string();
                break;
            }
        }
        if (!target) {
            // An include that resolves in neither place is reported rather than passed to whyNot.
            found.push_back({file, number, written, "no such file in the repository"});
            continue;
        }
        if (auto reason = whyNot(file, *target))
            found.push_back({file, number, written, *reason});
    }
    return found;
}

IncludeRules::Report IncludeRules::checkTree(const fs::path& root) {
    Report report;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (it->is_directory()) {
            // Hidden folders and build folders, marked by CMakeCache.txt, are not descended into.
            // Their own entry is still skipped by the continue.
            if (path.filename().string().starts_with(".") || fs::exists(path / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !isSource(path))
            continue;
        // A root-relative path with '/' separators, as unitOf's prefix match expects on every
        // platform.
        const std::string file = path.lexically_relative(root).generic_string();
        report.files.push_back(file);
        if (unitOf(file).empty()) {
            report.violations.push_back({file, 0, "", "a source file in a folder the dependency table does not know"});
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto found = checkSource(root, file, text);
        report.violations.insert(report.violations.end(), found.begin(), found.end());
    }
    // Files are sorted for a stable listing. Violations keep the order of the walk.
    std::sort(report.files.begin(), report.files.end());
    return report;
}
