#pragma once

#include "platform/core/Json.h"
#include "platform/core/PlistBounds.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// What a value holds once written as a property list (PlistFile), counted as a read of the file counts it
// against its PlistBounds: so what is about to be written can be checked to read back.
struct PlistExtent {
    int depth = 0; // arrays and dictionaries nested, the value's own included
    std::uint64_t containers = 0;
    std::uint64_t keys = 0;
    std::uint64_t keysPerDictionary = 0; // of its largest dictionary
    std::uint64_t nodes = 0;             // the value's own, every value in it, and their keys
    // What the value adds to a binary file (PlistBinaryWriter) where it is held, its container's references
    // to it aside: its objects (a dictionary member's key included) and their offsets. At most that: a key
    // that gives way to another is counted too.
    std::uint64_t bytes = 0;

    // Of `value` as written: nulls left out. Walked without recursion.
    static PlistExtent of(const Json& value);
    // Of `value` as a dictionary's member under `key`: its key counts among its bytes and nodes.
    static PlistExtent member(const std::string& key, const Json& value);
    // Of a dictionary holding values of these extents, one per key (each of member()).
    static PlistExtent dictionaryOf(std::span<const PlistExtent> members);

    // The size of a file holding this value alone, as PlistBinaryWriter writes it.
    std::uint64_t fileBytes() const;
    bool within(const PlistBounds& bounds) const;
};

} // namespace platform
