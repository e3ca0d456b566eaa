#pragma once

#include "platform/core/Json.h"
#include "platform/core/PlistBounds.h"

#include <cstdint>
#include <span>

namespace platform {

// What a value holds once written as a property list (PlistFile), counted as a read of the file counts it
// against its PlistBounds: so what is about to be written can be checked to read back.
struct PlistExtent {
    int depth = 0; // arrays and dictionaries nested, the value's own included
    std::uint64_t containers = 0;
    std::uint64_t keys = 0;
    std::uint64_t keysPerDictionary = 0; // of its largest dictionary

    // Of `value` as written: nulls left out. Walked without recursion.
    static PlistExtent of(const Json& value);
    // Of a dictionary holding values of these extents, one per key.
    static PlistExtent dictionaryOf(std::span<const PlistExtent> members);

    bool within(const PlistBounds& bounds) const;
};

} // namespace platform
