#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The app's home folder: Documents/, Library/Preferences/, Library/Caches/, tmp/ (all made on creation).
// Library/Keychain/ holds the credential store (made by it, owner-only).
class Sandbox {
public:
    explicit Sandbox(std::filesystem::path home);
    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path documents() const { return home_ / "Documents"; }
    std::filesystem::path preferences() const { return home_ / "Library" / "Preferences"; }
    std::filesystem::path caches() const { return home_ / "Library" / "Caches"; }
    std::filesystem::path tmp() const { return home_ / "tmp"; }
    std::filesystem::path media() const { return home_ / "Media"; }
    std::filesystem::path keychain() const { return home_ / "Library" / "Keychain"; }

    // Whether `path` lies inside the home once resolved (".." and links followed): the only local files
    // that an address from outside may name.
    bool contains(const std::filesystem::path& path) const;

    // Makes the home's folders; why the home cannot be used ("" when it can): a folder cannot be made,
    // or the home cannot be written to.
    static std::string prepare(const std::filesystem::path& home);

    // The home to use when none is given: $HARBOR_QUILL_HOME, else $XDG_DATA_HOME (or ~/.local/share)
    // followed by "harbor-quill".
    static std::filesystem::path defaultHome();

private:
    struct Layout {};
    // The folder names only, nothing made.
    Sandbox(std::filesystem::path home, Layout) : home_(std::move(home)) {}

    std::filesystem::path home_;
};

} // namespace platform
