#pragma once

#include "platform/core/Json.h"
#include "platform/core/PlistExtent.h"
#include "platform/core/StoredPlist.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

// The stored settings ("user defaults"): strings, numbers, booleans, arrays and dictionaries kept as
// JSON values, saved as a binary property list under Library/Preferences/ on synchronize() and at
// destruction, atomically (temporary file, then rename; see PlistFile). Setting a null removes the key (a
// plist has no null; nulls inside arrays and dictionaries are left out as the value is set, so what is
// read back is the same before and after a restart). Nothing is written while nothing has changed, but for a
// file an earlier version left in XML, which the first save writes binary.
// A stored file that cannot be read (damaged, a folder in its place, nested past the JSON reader's depth)
// reads as empty and is said once on the console. It is never written over: the first save of settings
// that hold something moves it aside first, to a name that is free (see StoredPlist).
// Nothing is written that the file would not be read back with (StoredPlist::kBounds): a value that would
// take it past them is held for this run only, said on the console, and the file keeps what it had for that
// key.
// Thread-safe: any method may be called from any thread.
class Settings {
public:
    explicit Settings(std::filesystem::path file);
    ~Settings();

    Json value(std::string_view key) const;         // null when missing
    std::string string(std::string_view key) const; // "%@" text of the value, "" when missing
    bool has(std::string_view key) const;
    void set(std::string_view key, Json value);
    void remove(std::string_view key);
    bool synchronize(); // false when the file could not be written
    const std::filesystem::path& file() const { return file_; }

private:
    // Whether the file could hold `key` with a value of that extent beside the others. Under mutex_.
    bool fileHolds(std::string_view key, const PlistExtent& extent) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Json values_ = Json::object(); // as the file holds them, or will once saved
    // What each value of values_ adds to the file.
    std::map<std::string, PlistExtent, std::less<>> extents_;
    // Values set that the file could not hold: they stand in for values_ until this object goes.
    Json heldOnly_ = Json::object();
    bool dirty_ = false;
    StoredPlist stored_;
};

} // namespace platform
