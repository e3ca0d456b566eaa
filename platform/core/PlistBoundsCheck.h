#pragma once

#include "platform/core/PlistBounds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether a property list stays within its bounds, found without building it: libplist builds the whole
// tree of a file, frees it recursively and reads a binary one recursively, so a file nested some hundred
// thousand levels deep would run the stack out before any check on the built tree could refuse it, and one
// of millions of keys takes seconds to build.
//
// XML, in one pass: every "<array", "<dict" and "<key" in the text counts toward the totals, and every '<'
// that starts an element but <plist> toward the nodes, wherever it stands, so no
// reading of the grammar can hide one; the depth of the elements (<plist>, each <array> and <dict>, the
// leaf) and the keys of each dictionary are found with comments, CDATA sections, processing instructions
// and the document type skipped: a bound, not a parse: a text that is not a plist may pass, and the parse
// refuses it. Binary: the longest chain of arrays and dictionaries that reference one another from the top
// object, and what the tree holds with a shared container copied at every reference; a reference loop,
// references that cannot be followed, or a tree that would hold more nodes than its bounds or the file has
// bytes, or whose strings and data would come to many times the file's bytes, are refused as well, and so is
// a trailer claiming more objects than there are bytes for, or than the bounds take nodes (the walk keeps
// what it learns only for the objects it reaches, never sized by that count). Either form is refused when a
// string holds a NUL: libplist aborts the process on reading one.
//
// An XML list is refused as well when libplist would take long to read its entities: it moves the rest of a
// text over each one it reads, so a text of n entities costs the square of n (a string of 1 MiB of "&lt;",
// over a minute). splitTexts() makes such a list one libplist reads in linear time.
class PlistBoundsCheck {
public:
    // The most libplist may move to read the entities of an XML list: a small fraction of a second.
    static constexpr std::uint64_t kMaxEntityShift = std::uint64_t{1} << 32;

    static bool within(std::string_view data, const PlistBounds& bounds);
    // deepestPossible() of a list within(), told by the same pass; nullopt when it is not within.
    // `entitiesOnly`, when given, tells whether an XML list was refused for nothing but the time libplist
    // would take on its entities (splitTexts() mends that).
    static std::optional<std::uint64_t> deepestWithin(std::string_view data, const PlistBounds& bounds,
                                                      bool* entitiesOnly = nullptr);
    // The deepest libplist could nest the tree it builds from `data`, told without its grammar: in XML the
    // number of "<array" and "<dict" in the text, in binary the number of arrays, sets and dictionaries
    // among its objects (libplist refuses a reference loop). Within `bounds.containers` when within().
    static std::uint64_t deepestPossible(std::string_view data);

    // `xml` with an empty comment put into each run of character data of a <string> or <key> every
    // `partBytes` where it holds an entity (never inside one): libplist reads the entities of each part of a
    // text on its own and joins the parts, so it reads the result, to the same values, in time linear in it.
    // The text of any other element is left whole: libplist reads only its first part (a <data>'s bytes
    // would change). nullopt when the elements of `xml` are past
    // `bounds` (its totals are not looked at) or it is binary.
    static std::optional<std::string> splitTexts(std::string_view xml, const PlistBounds& bounds,
                                                 std::size_t partBytes = kTextPartBytes);
    static constexpr std::size_t kTextPartBytes = 256;

private:
    // A run of character data, as the scan tells it.
    struct Text {
        std::size_t begin = 0, end = 0;
    };

    // What counts in an XML list wherever it stands.
    struct XmlTotals {
        std::uint64_t containers = 0, keys = 0, nodes = 0;
        std::uint64_t entityShift = 0; // what libplist moves to read the entities
    };

    // Within, and the arrays and dictionaries to `containers` (as deepestPossible() tells them).
    static bool xmlWithin(std::string_view xml, const PlistBounds& bounds, std::uint64_t& containers,
                          bool* entitiesOnly);
    // One pass over an XML list: the elements' depth and keys of each dictionary (see the class comment)
    // against `bounds`, and, when `totals` is given, the totals as well (the entities' shift is counted, not
    // judged). The runs of character data that
    // libplist joins across comments (the texts of <string> and <key>) to `texts` when given.
    static bool xmlScan(std::string_view xml, const PlistBounds& bounds, XmlTotals* totals, std::vector<Text>* texts);
    static bool binaryWithin(std::string_view data, const PlistBounds& bounds, std::uint64_t& containers);
};

} // namespace platform
