#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <limits>

namespace platform {

// What a property list may hold before libplist is let build it. libplist builds the whole tree of a file
// and takes time and memory for every node (some 3 µs and 450 bytes a key, and, in one dictionary, a
// search through the keys before it for every key it adds), so a file of millions of keys costs seconds
// and hundreds of megabytes to read.
//
// The defaults hold far more than any file the app writes: the class circle's cache of 10,000 posts (a
// reply of some 15 MB) has about 95,000 arrays and dictionaries and 510,000 keys, a post's dictionary 14.
struct PlistBounds {
    // Arrays and dictionaries nested in one another.
    int depth = json::kMaxDepth;
    // Arrays and dictionaries in all; in XML every "<array" and "<dict" counts, wherever it stands.
    std::uint64_t containers = 1'000'000;
    // Dictionary keys in all; in XML every "<key" counts, wherever it stands.
    std::uint64_t keys = 5'000'000;
    // Keys of one dictionary.
    std::uint64_t keysPerDictionary = 10'000;
    // Nodes in all: the arrays, dictionaries and keys, and every other value (a leaf costs libplist as much as
    // a key, whatever its size). In XML every element but <plist> counts, wherever it stands.
    std::uint64_t nodes = 11'000'000;
    // The file's size: a larger one is not even read.
    std::uint64_t bytes = std::numeric_limits<std::uint32_t>::max();
    // A binary list's tree, with every shared object copied at each reference (as libplist builds it, some
    // 120 bytes a node), holds no more nodes than the file's bytes over this. At 1 a list that shares
    // nothing always passes; PlistBinaryWriter spends at least 9 bytes a node (its object, offset and
    // reference).
    std::uint64_t bytesPerNode = 1;
};

} // namespace platform
