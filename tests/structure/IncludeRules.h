#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The repository's folder dependency table and the check of every `#include "..."` against it.
//
// A source file belongs to a unit: the longest folder of the table its path starts with (platform/core,
// services, me, tests/platform/http, ...); the app harness (tests/support/AppHarness.*, DemoScriptApp.*) is a unit of
// its own, because it alone of tests/support links the whole app. A unit may include its own files and those of the
// units the table lists for it, nothing else:
//
//   platform/core                      nothing
//   platform/http                      core
//   platform/ui                        core, http
//   platform/media, platform/sdk       core, http, ui            (not each other)
//   platform/testing                   every other platform folder
//   services                           platform (not platform/testing)
//   ui                                 platform (not platform/testing), services
//   circle, homework, me, media,       platform (not platform/testing), services, ui; never each other:
//   resources (the screen folders)     a push across them goes through the screen registry in ui/
//   app                                everything above, platform/testing included
//   tests/support                      platform, services; the app harness also app and the screen folders
//   tests/X (X a folder above)         what X may include, X, platform/testing, tests/support; the app
//                                      harness only for app and the screen folders
//   tests/demo                         platform, services, tests/support
//   bench                              everything but the tests of a folder
//
// So no folder but app itself (and the harness, and the tests of app) reaches app/.
class IncludeRules {
public:
    struct Violation {
        std::string file; // repository-relative
        int line = 0;
        std::string include; // as written
        std::string reason;
    };
    struct Report {
        std::vector<std::string> files; // every source file looked at, repository-relative
        std::vector<Violation> violations;
    };

    // The unit of a repository-relative path; empty when no folder of the table holds it.
    static std::string unitOf(const std::string& path);
    // Why the file `from` may not include the file `to` (both repository-relative); nothing when it may.
    static std::optional<std::string> whyNot(const std::string& from, const std::string& to);

    // The quoted includes of one file's text: each must name an existing file of the repository at
    // `root` (beside the including file, or from the root) that its unit may include.
    static std::vector<Violation> checkSource(const std::filesystem::path& root, const std::string& file,
                                              const std::string& text);
    // Every C++ source under `root`, build folders (those holding a CMakeCache.txt) and hidden folders
    // left out; a file outside every unit of the table is a violation too.
    static Report checkTree(const std::filesystem::path& root);
};
