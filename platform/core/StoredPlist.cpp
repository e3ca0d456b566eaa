#include "platform/core/StoredPlist.h"

#include "platform/core/Log.h"
#include "platform/core/PlistExtent.h"
#include "platform/core/PlistFile.h"
#include "platform/core/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>

namespace platform {

namespace {

// Enough free names for a file damaged again and again; past them the file stays where it is.
constexpr int kAsideAttempts = 1000;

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
    // What would not be read back is not written: the file keeps what it had.
    if (!PlistExtent::of(values).within(kBounds)) {
        log("{}: {} is left as it was: what was to be written holds more than the file may hold to be read", owner_,
            file_.string());
        return false;
    }
    if (unreadable_ && !moveAside())
        return false;
    return PlistFile(file_, kBounds, PlistFile::Format::Binary).write(values);
}

bool StoredPlist::remove() {
    if (unreadable_)
        return moveAside();
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    return !ec;
}

} // namespace platform
