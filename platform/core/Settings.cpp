#include "platform/core/Settings.h"

#include "platform/core/Log.h"
#include "platform/core/PlistFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Equal as the file holds them: JSON's own == takes 1 and 1.0 for the same, but the file keeps an
// integer and a real apart.
bool sameStored(const Json& a, const Json& b) {
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !sameStored(*i, *j))
                return false;
        return true;
    }
    if (a.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), sameStored);
    return a == b;
}

} // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)), stored_(file_, "Settings") {
    values_ = stored_.read();
    for (const auto& [key, value] : values_.items())
        extents_[key] = PlistExtent::member(key, value);
    // A file an earlier version wrote in XML is written again binary at the first save, which reads quicker.
    dirty_ = stored_.foundXml();
}

Settings::~Settings() {
    if (!synchronize())
        log("Settings: could not save {}", file_.string());
}

Json Settings::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto held = heldOnly_.find(key); held != heldOnly_.end())
        return *held;
    auto it = values_.find(key);
    return it == values_.end() ? Json() : *it;
}

std::string Settings::string(std::string_view key) const {
    return json::text(value(key));
}

bool Settings::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return heldOnly_.contains(key) || values_.contains(key);
}

void Settings::set(std::string_view key, Json value) {
    if (value.is_null() || (value.is_number_float() && !std::isfinite(value.get<double>()))) {
        remove(key);
        return;
    }
    Json stored = PlistFile::withoutNulls(std::move(value));
    const PlistExtent extent = PlistExtent::member(std::string(key), stored);
    std::lock_guard lock(mutex_);
    if (auto held = heldOnly_.find(key); held != heldOnly_.end())
        heldOnly_.erase(held);
    // Setting the value a key already holds changes nothing: the file is not written again for it.
    if (auto it = values_.find(key); it != values_.end() && sameStored(*it, stored))
        return;
    if (!fileHolds(key, extent)) {
        log("Settings: \"{}\" is kept for this run only: with it {} would hold more than it may to be read "
            "back; the file keeps what it had",
            key, file_.string());
        heldOnly_[std::string(key)] = std::move(stored);
        return;
    }
    values_[std::string(key)] = std::move(stored);
    extents_.insert_or_assign(std::string(key), extent);
    dirty_ = true;
}

bool Settings::fileHolds(std::string_view key, const PlistExtent& extent) const {
    std::vector<PlistExtent> members{extent};
    for (const auto& [other, held] : extents_)
        if (other != key)
            members.push_back(held);
    return PlistExtent::dictionaryOf(members).within(StoredPlist::kBounds);
}

void Settings::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto held = heldOnly_.find(key); held != heldOnly_.end())
        heldOnly_.erase(held);
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    if (auto extent = extents_.find(key); extent != extents_.end())
        extents_.erase(extent);
    dirty_ = true;
}

bool Settings::synchronize() {
    // Held across the write so that two threads saving at once cannot rename an older snapshot last.
    std::lock_guard lock(mutex_);
    if (!dirty_)
        return true;
    // Nothing to keep is no reason to touch a file that could not be read; something to keep goes to a new
    // file, the unreadable one moved aside, never written over.
    if (stored_.foundUnreadable() && values_.empty())
        return true;
    // The extents are kept beside the values: a save does not walk every text again to tell them.
    std::vector<PlistExtent> members;
    members.reserve(extents_.size());
    for (const auto& [key, extent] : extents_)
        members.push_back(extent);
    if (!stored_.write(values_, PlistExtent::dictionaryOf(members)))
        return false;
    dirty_ = false;
    return true;
}

} // namespace platform
