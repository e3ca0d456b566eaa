// A libFuzzer target for the property-list check (PlistBoundsCheck) against libplist itself; built and run only
// by scripts/fuzz-plist, never by the normal build.
//
// Every input (a binary one within loose bounds only): libplist builds it on a stack sized as PlistFile sizes it (a
// small base here, so a tree deeper than deepestPossible() says overflows it, which AddressSanitizer reports), and the
// tree it built is measured without recursion. When within() accepted the input with small bounds, the tree must hold
// no more than they allow: a text that hides nesting or keys from the check fails here in a few bytes. A binary list
// accepted at all may build no more nodes than it has bytes. An accepted XML list whose texts splitTexts() cuts into
// parts reads as the same values.

#include "platform/core/PlistBoundsCheck.h"
#include "platform/core/WithStack.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using platform::PlistBounds;
using platform::PlistBoundsCheck;

// Small, so that going past them takes few bytes.
constexpr PlistBounds kBounds{.depth = 3, .containers = 12, .keys = 12, .keysPerDictionary = 4};
// Bounds only on what a binary list's shared objects would make of the tree (built, it could take all the
// memory there is): its depth is left to the stack's size.
constexpr PlistBounds kLoose{
    .depth = 1'000'000, .containers = 1'000'000, .keys = 1'000'000'000, .keysPerDictionary = 1'000'000'000};

struct Held {
    std::uint64_t depth = 0; // arrays and dictionaries nested
    std::uint64_t containers = 0;
    std::uint64_t keys = 0;
    std::uint64_t keysPerDictionary = 0; // of the largest dictionary
    std::uint64_t nodes = 0;             // every node, keys included
};

Held measure(plist_t root) {
    Held held;
    std::vector<std::pair<plist_t, std::uint64_t>> open{{root, 0}};
    while (!open.empty()) {
        const auto [node, above] = open.back();
        open.pop_back();
        const auto type = plist_get_node_type(node);
        ++held.nodes;
        if (type != PLIST_ARRAY && type != PLIST_DICT)
            continue;
        ++held.containers;
        held.depth = std::max(held.depth, above + 1);
        if (type == PLIST_ARRAY) {
            for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i)
                open.emplace_back(plist_array_get_item(node, i), above + 1);
            continue;
        }
        std::uint64_t keys = 0;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            free(key);
            if (!item)
                break;
            ++keys;
            open.emplace_back(item, above + 1);
        }
        free(it);
        held.keys += keys;
        held.nodes += keys;
        held.keysPerDictionary = std::max(held.keysPerDictionary, keys);
    }
    return held;
}

// The XML libplist writes for the list it reads from `data`, on a stack of `stack` bytes; "" when it cannot
// read it.
std::string libraryXml(std::string_view data, std::size_t stack) {
    std::string xml;
    const bool ran = platform::WithStack::run(stack, [&] {
        plist_t root = nullptr;
        plist_from_memory(data.data(), static_cast<std::uint32_t>(data.size()), &root);
        if (!root)
            return;
        char* raw = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root, &raw, &length);
        xml.assign(raw ? raw : "", raw ? length : 0);
        plist_to_xml_free(raw);
        plist_free(root);
    });
    if (!ran)
        std::abort();
    return xml;
}

void fail(const char* what, std::uint64_t found, std::uint64_t bound) {
    std::fprintf(stderr, "accepted, but %s is %llu, past %llu\n", what, static_cast<unsigned long long>(found),
                 static_cast<unsigned long long>(bound));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const bool accepted = PlistBoundsCheck::within(data, kBounds);
    if (data.starts_with("bplist00") && !PlistBoundsCheck::within(data, kLoose))
        return 0;
    const std::uint64_t deepest = PlistBoundsCheck::deepestPossible(data);
    // Far more than unbounded inputs need: only the stack's size per level is under test.
    if (deepest > 1'000'000)
        return 0;
    constexpr std::size_t kStackBase = 64 << 10;
    constexpr std::size_t kStackPerLevel = 256;
    Held held;
    const bool ran = platform::WithStack::run(kStackBase + deepest * kStackPerLevel, [&] {
        plist_t root = nullptr;
        plist_from_memory(data.data(), static_cast<std::uint32_t>(data.size()), &root);
        if (root) {
            held = measure(root);
            plist_free(root);
        }
    });
    if (!ran)
        std::abort();
    if (held.depth > deepest)
        fail("the depth beyond deepestPossible()", held.depth, deepest);
    // A binary list got here within the loose bounds, whose walk lets a tree hold no more nodes than the
    // file has bytes.
    if (data.starts_with("bplist00") && held.nodes > size)
        fail("the nodes of an accepted binary list", held.nodes, size);
    if (!accepted)
        return 0;
    // Its texts cut into parts of a few bytes, an XML list reads as the same values, or not at all as before.
    if (const auto split = PlistBoundsCheck::splitTexts(data, kBounds, 4);
        split && libraryXml(*split, kStackBase + deepest * kStackPerLevel) !=
                     libraryXml(data, kStackBase + deepest * kStackPerLevel)) {
        std::fprintf(stderr, "its texts cut into parts, the list reads otherwise\n");
        std::abort();
    }
    if (held.depth > std::uint64_t(kBounds.depth))
        fail("the depth", held.depth, kBounds.depth);
    if (held.containers > kBounds.containers)
        fail("the containers", held.containers, kBounds.containers);
    if (held.keys > kBounds.keys)
        fail("the keys", held.keys, kBounds.keys);
    if (held.keysPerDictionary > kBounds.keysPerDictionary)
        fail("a dictionary's keys", held.keysPerDictionary, kBounds.keysPerDictionary);
    return 0;
}
