#include "platform/core/StoredPlist.h"

#include "platform/core/Log.h"
#include "platform/core/PlistExtent.h"
#include "platform/core/PlistFile.h"
#include "platform/core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Enough free names for a file damaged again and again; past them the file stays where it is.
constexpr int kAsideAttempts = 1000;

// Whether `name` is one PlistFile gives the temporary file of a write of `file`: "." + its name + "." + six
// letters or digits.
bool isLeftoverName(const std::filesystem::path& file, std::string_view name) {
    const std::string stem = "." + file.filename().string() + ".";
    constexpr std::size_t kRandom = 6; // mkstemp's "XXXXXX"
    if (name.size() != stem.size() + kRandom || !name.starts_with(stem))
        return false;
    return std::ranges::all_of(name.substr(stem.size()), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

StoredPlist::StoredPlist(std::filesystem::path file, std::string owner)
    : file_(std::move(file)), owner_(std::move(owner)) {}

std::filesystem::path StoredPlist::asideName(const std::filesystem::path& file, int attempt) {
    auto aside = file;
    aside += attempt <= 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(attempt);
    return aside;
}

Json StoredPlist::read() {
    PlistFile::Format form = PlistFile::Format::Binary;
    if (auto stored = PlistFile(file_, kBounds).read(&form); stored && stored->is_object()) {
        unreadable_ = false;
        xml_ = form == PlistFile::Format::Xml;
        return std::move(*stored);
    }
    xml_ = false;
    unreadable_ = RegularFile::isOccupied(file_);
    if (unreadable_ && !said_) {
        said_ = true;
        log("{}: {} cannot be read; it is taken as empty and kept, moved aside (\"{}\") before anything is "
            "written in its place",
            owner_, file_.string(), freeAsideName().filename().string());
    }
    return Json::object();
}

std::filesystem::path StoredPlist::freeAsideName() const {
    for (int attempt = 1; attempt <= kAsideAttempts; ++attempt) {
        std::error_code ec;
        auto aside = asideName(file_, attempt);
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            return aside;
    }
    return asideName(file_, kAsideAttempts + 1);
}

bool StoredPlist::moveAside() {
    for (int attempt = 1; attempt <= kAsideAttempts; ++attempt) {
        // Never over a name that is taken: an earlier unreadable file stays as it is.
        if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, asideName(file_, attempt).c_str(), RENAME_NOREPLACE) == 0) {
            unreadable_ = false;
            said_ = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool StoredPlist::write(const Json& values) {
    return write(values, PlistExtent::of(values));
}

bool StoredPlist::write(const Json& values, const PlistExtent& extent) {
    // What would not be read back is not written: the file keeps what it had.
    if (!extent.within(kBounds)) {
        log("{}: {} is left as it was: what was to be written holds more than the file may hold to be read", owner_,
            file_.string());
        return false;
    }
    if (unreadable_ && !moveAside())
        return false;
    // First: on a full disk what they take may be what this write needs.
    removeLeftovers();
    return PlistFile(file_, kBounds, PlistFile::Format::Binary).write(values);
}

void StoredPlist::removeLeftovers() const {
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    // Each is looked at where it is, without following it, and removed by its name in the same folder: a
    // link is not a leftover, and what a link points to is never removed.
    while (const dirent* entry = ::readdir(entries)) {
        struct stat info {};
        if (isLeftoverName(file_, entry->d_name) && ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(entries);
}

bool StoredPlist::remove() {
    if (unreadable_)
        return moveAside();
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    return !ec;
}

} // namespace platform
