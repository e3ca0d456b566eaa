#include "platform/core/Sandbox.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// A path as its components, without a trailing empty one ("/a/b/" is "/", "a", "b").
std::filesystem::path resolved(const std::filesystem::path& path, std::error_code& ec) {
    auto out = std::filesystem::weakly_canonical(path, ec);
    if (!out.empty() && out.filename().empty())
        out = out.parent_path();
    return out;
}

std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path userHome() {
    if (auto home = environmentPath("HOME"); !home.empty())
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::filesystem::temp_directory_path();
}

} // namespace

Sandbox::Sandbox(std::filesystem::path home) : home_(std::move(home)) {
    if (auto problem = prepare(home_); !problem.empty())
        log("Sandbox: {}: {}", home_.string(), problem);
}

std::string Sandbox::prepare(const std::filesystem::path& home) {
    const Sandbox layout(home, Layout{});
    for (const auto& folder : {layout.documents(), layout.preferences(), layout.caches(), layout.tmp()}) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return fmt::format("cannot be made ({}: {})", folder.lexically_relative(home).string(), ec.message());
    }
    if (::access(home.c_str(), W_OK | X_OK) != 0)
        return "cannot be written to";
    return {};
}

std::filesystem::path Sandbox::defaultHome() {
    if (auto home = environmentPath("HARBOR_QUILL_HOME"); !home.empty())
        return home;
    auto data = environmentPath("XDG_DATA_HOME");
    if (data.empty())
        data = userHome() / ".local" / "share";
    return data / "harbor-quill";
}

bool Sandbox::contains(const std::filesystem::path& path) const {
    if (path.empty())
        return false;
    std::error_code ec;
    const auto file = resolved(path, ec);
    if (ec || file.empty())
        return false;
    const auto home = resolved(home_, ec);
    if (ec || home.empty())
        return false;
    // Compared component by component: "/home/app2" is not inside "/home/app".
    return std::mismatch(home.begin(), home.end(), file.begin(), file.end()).first == home.end();
}

} // namespace platform
