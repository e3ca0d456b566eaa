#include "platform/core/Settings.h"

#include "platform/core/Log.h"
#include "platform/core/PlistFile.h"
#include "platform/core/RegularFile.h"

#include <cmath>

namespace platform {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    if (auto stored = PlistFile(file_).read(); stored && stored->is_object()) {
        values_ = std::move(*stored);
    } else if (RegularFile::isOccupied(file_)) {
        storedUnreadable_ = true;
        log("Settings: {} cannot be read; starting without the stored settings", file_.string());
    }
}

Settings::~Settings() {
    if (!synchronize())
        log("Settings: could not save {}", file_.string());
}

Json Settings::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? Json() : *it;
}

std::string Settings::string(std::string_view key) const {
    return json::text(value(key));
}

bool Settings::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void Settings::set(std::string_view key, Json value) {
    if (value.is_null() || (value.is_number_float() && !std::isfinite(value.get<double>()))) {
        remove(key);
        return;
    }
    Json stored = PlistFile::withoutNulls(std::move(value));
    std::lock_guard lock(mutex_);
    values_[std::string(key)] = std::move(stored);
    dirty_ = true;
}

void Settings::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    dirty_ = true;
}

bool Settings::synchronize() {
    // Held across the write so that two threads saving at once cannot rename an older snapshot last.
    std::lock_guard lock(mutex_);
    if (!dirty_)
        return true;
    // Nothing to keep is no reason to write an empty file over one that could not be read.
    if (storedUnreadable_ && values_.empty())
        return true;
    if (!PlistFile(file_).write(values_))
        return false;
    dirty_ = false;
    return true;
}

} // namespace platform
