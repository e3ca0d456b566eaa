#include "platform/core/PlistBoundsCheck.h"

#include "tests/support/BadReplies.h"
#include "tests/support/ScopedDataLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using platform::PlistBounds;
using platform::PlistBoundsCheck;

namespace {

std::string arrays(int depth) {
    return repeated("<array>", depth) + repeated("</array>", depth);
}

std::string ref(std::uint16_t object) {
    return {char(object >> 8), char(object & 0xFF)};
}

// A binary dictionary of `keys` keys (objects 1 to `keys`), each holding the integer after them.
std::string binaryDict(std::uint16_t keys) {
    std::vector<std::string> objects(1, "\xDF\x11" + ref(keys));
    for (std::uint16_t i = 0; i < keys; ++i)
        objects[0] += ref(i + 1);
    for (std::uint16_t i = 0; i < keys; ++i)
        objects[0] += ref(keys + 1);
    for (std::uint16_t i = 0; i < keys; ++i)
        objects.push_back("\x55" + std::to_string(10'000 + i)); // 5 ASCII digits
    objects.push_back("\x10\x01");
    return binaryPlist(objects);
}

// `levels` arrays, each holding the next `times` times: a file of some hundred bytes whose tree, built with
// every reference copied, has times^levels nodes.
std::string sharedLevels(int levels, int times) {
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i)
        objects.push_back(char(0xA0 + times) + repeated(ref(static_cast<std::uint16_t>(i + 1)), times));
    objects.emplace_back("\x09");
    return binaryPlist(objects);
}

// Nesting that libplist reads but a scan that does not skip double-quoted text where libplist does would
// not see; and what no scan at all may miss: the count of container tags wherever they stand.
TEST(PlistBoundsCheckTest, NestingHiddenFromTheScanIsFound) {
    const std::string deep = arrays(200);
    const PlistBounds bounds;
    struct Case {
        const char* name;
        std::string xml;
        bool within;
    } cases[] = {
        {"a quoted \"?>\" in an instruction", "<?x \"?><!--\"?><plist>" + deep + "</plist>-->", false},
        {"a quoted \"]\" in the internal subset", "<!DOCTYPE plist [ \"]><!--\" ]><plist>" + deep + "</plist>-->",
         false},
        {"a quoted \">\" in a closing tag",
         "<plist><array><true/></array \"><!--\">" + deep + "<array></array></plist>-->", false},
        {"\"<?>\"", "<plist><?>" + deep + "</plist>?>", false},
        {"a single quote in a tag", "<plist x='>" + deep + "</plist>", false},
        {"a quoted \"[\" in the document type", "<!DOCTYPE plist \"[\"><plist>" + deep + "</plist>", false},
        {"all of them, nothing deep",
         "<?x \"?>\"?><!DOCTYPE plist [ \"]>\" ]><plist><array><true/></array \">\"></plist>", true},
        {"tags in a comment and in a CDATA section",
         "<plist><!-- " + repeated("<array>", 200) + " --><dict><key>a</key><string><![CDATA[" +
             repeated("<dict>", 200) + "]]></string></dict></plist>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(c.xml, bounds), c.within);
    }
}

// The depth counts arrays and dictionaries only, with or without the <plist> element around them, and
// whether the deepest one holds anything or not.
TEST(PlistBoundsCheckTest, ContainersNestToTheBoundExactly) {
    const PlistBounds bounds{.depth = 3};
    struct Case {
        const char* name;
        std::string xml;
        bool within;
    } cases[] = {
        {"3 in <plist>", "<plist>" + arrays(3) + "</plist>", true},
        {"3 around a leaf", "<plist><array><dict><key>k</key><array><true/></array></dict></array></plist>", true},
        {"4 in <plist>", "<plist>" + arrays(4) + "</plist>", false},
        {"4 alone", arrays(4), false},
        {"3, then 5 after a close",
         "<!DOCTYPE pli><array><array><array></array><array><array><array></array></array></array></array></array>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(c.xml, bounds), c.within);
    }
}

// The totals count every "<array", "<dict" and "<key" of the text, wherever it stands: in a comment, a
// CDATA section, a quoted value or a string, no reading of the grammar can hide one.
TEST(PlistBoundsCheckTest, XmlTotalsCountEveryTagWhereverItStands) {
    const PlistBounds bounds{.containers = 20, .keys = 20};
    struct Case {
        const char* name;
        std::string xml;
        bool within;
    } cases[] = {
        {"20 containers", "<plist><array>" + repeated("<dict></dict>", 19) + "</array></plist>", true},
        {"21 containers", "<plist><array>" + repeated("<dict></dict>", 20) + "</array></plist>", false},
        {"21 in a comment", "<plist><!--" + repeated("<array>", 21) + "--><true/></plist>", false},
        {"21 in a CDATA section", "<plist><string><![CDATA[" + repeated("<dict", 21) + "]]></string></plist>", false},
        {"21 in a quoted value", "<plist x=\"" + repeated("<array/>", 21) + "\"><true/></plist>", false},
        {"20 keys", "<plist>" + xmlDictOfKeys(20) + "</plist>", true},
        {"21 keys in two dictionaries", "<plist><array>" + xmlDictOfKeys(10) + xmlDictOfKeys(11) + "</array></plist>",
         false},
        {"21 keys in an instruction", "<?x " + repeated("<key>", 21) + "?><plist><true/></plist>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(c.xml, bounds), c.within);
    }
}

// A reader that names no bounds of its own (the class circle's cache) still refuses, before libplist spends
// seconds and gigabytes on it, a list past what any file the app writes holds: each default, on both sides.
TEST(PlistBoundsCheckTest, TheDefaultBoundsRefuseWhatNoFileOfTheAppHolds) {
    const PlistBounds defaults;
    struct Case {
        const char* name;
        std::string xml;
        bool within;
    } cases[] = {
        {"128 levels", nestedPlist(128), true},
        {"129 levels", nestedPlist(129), false},
        {"1,000,000 containers", "<plist>" + repeated("<array", 1'000'000), true},
        {"1,000,001 containers", "<plist>" + repeated("<array", 1'000'001), false},
        {"5,000,000 keys", "<plist>" + repeated("<key", 5'000'000), true},
        {"5,000,001 keys", "<plist>" + repeated("<key", 5'000'001), false},
        {"10,000 keys in a dictionary", "<plist>" + xmlDictOfKeys(10'000) + "</plist>", true},
        {"10,001 keys in a dictionary", "<plist>" + xmlDictOfKeys(10'001) + "</plist>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(c.xml, defaults), c.within);
    }
}

// libplist reads an entity by moving the rest of its text over it: what it would move is bounded, counted
// for each "&" to the next "<". 32,768 entities and then n plain bytes in one text move 2 * 32,768 * 32,769
// + 32,768 * n bytes: the bound exactly at n = 65,534. Only what stands before a "<" in the same text moves.
TEST(PlistBoundsCheckTest, WhatLibplistWouldMoveToReadTheEntitiesIsBounded) {
    static_assert(PlistBoundsCheck::kMaxEntityShift == std::uint64_t{1} << 32);
    const auto text = [](int plain, std::string_view between = {}) {
        return "<string>" + repeated("&lt;", 32'768) + std::string(between) + std::string(plain, 'a') + "</string>";
    };
    const auto plist = [](const std::string& value) { return "<plist>" + value + "</plist>"; };
    struct Case {
        const char* name;
        std::string xml;
        bool within;
    } cases[] = {
        {"at the bound", plist(text(65'534)), true},
        {"one byte past it", plist(text(65'535)), false},
        {"past it, a comment after the entities", plist(text(1'000'000, "<!---->")), true},
        {"past it, the plain bytes in the next text",
         plist("<array>" + text(0) + "<string>" + std::string(1'000'000, 'a') + "</string></array>"), true},
        {"two texts, each at the bound", plist("<array>" + text(65'534) + text(65'534) + "</array>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(c.xml, PlistBounds{}), c.within);
    }
}

// libplist looks the key up among the ones before it as it adds each one: a dictionary of many keys costs
// their square.
TEST(PlistBoundsCheckTest, KeysOfOneDictionaryAreBounded) {
    const PlistBounds bounds{.keysPerDictionary = 300};
    EXPECT_TRUE(PlistBoundsCheck::within("<plist>" + xmlDictOfKeys(300) + "</plist>", bounds));
    EXPECT_FALSE(PlistBoundsCheck::within("<plist>" + xmlDictOfKeys(301) + "</plist>", bounds));
    EXPECT_TRUE(PlistBoundsCheck::within(
        "<plist><array>" + xmlDictOfKeys(300) + xmlDictOfKeys(300) + "</array></plist>", bounds));
    EXPECT_FALSE(
        PlistBoundsCheck::within("<plist><dict><key>a</key>" + xmlDictOfKeys(301) + "</dict></plist>", bounds));
    EXPECT_TRUE(PlistBoundsCheck::within(binaryDict(300), bounds));
    EXPECT_FALSE(PlistBoundsCheck::within(binaryDict(301), bounds));
}

// What a binary list's tree holds counts every copy libplist makes of a shared object.
TEST(PlistBoundsCheckTest, BinaryTotalsCountEveryCopy) {
    // The top array holds the dictionary of 4 keys 5 times: 6 containers, 20 keys once built.
    const std::string shared =
        binaryPlist({"\xA5" + repeated(ref(1), 5), "\xD4" + ref(2) + ref(3) + ref(4) + ref(5) + repeated(ref(6), 4),
                     "\x51"
                     "a",
                     "\x51"
                     "b",
                     "\x51"
                     "c",
                     "\x51"
                     "d",
                     "\x10\x01"});
    struct Case {
        const char* name;
        PlistBounds bounds;
        bool within;
    } cases[] = {
        {"at both bounds", {.containers = 6, .keys = 20}, true},
        {"one container past", {.containers = 5, .keys = 20}, false},
        {"one key past", {.containers = 6, .keys = 19}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(shared, c.bounds), c.within);
    }
}

// 40 levels of arrays, each holding the next twice: a file of a few hundred bytes that libplist would build
// into a tree of 2^40 nodes. Refused on the nodes alone as well: a tree may hold no more nodes than the file
// has bytes.
TEST(PlistBoundsCheckTest, ABinaryTreeOfSharedLevelsIsRefused) {
    const PlistBounds noTotals{.containers = std::uint64_t{1} << 62, .keys = std::uint64_t{1} << 62};
    for (const auto& bounds : {PlistBounds{}, noTotals}) {
        EXPECT_FALSE(PlistBoundsCheck::within(sharedLevels(40, 2), bounds));
        EXPECT_TRUE(PlistBoundsCheck::within(sharedLevels(4, 2), bounds)) << "31 nodes";
    }
}

// Every object of a binary list starts with a byte of its own before the offset table: a trailer that
// claims more objects than those bytes hold is refused, whatever its offsets name.
TEST(PlistBoundsCheckTest, ABinaryListClaimingMoreObjectsThanItsBytesHoldIsRefused) {
    struct Case {
        const char* name;
        std::uint64_t count, padding; // in 4 + padding bytes
        bool within;
    } cases[] = {
        {"4 objects in 4 bytes", 4, 0, true},
        {"5 objects in 4 bytes", 5, 0, false},
        {"1,000 objects in 1,000 bytes", 1'000, 996, true},
        {"1,001 objects in 1,000 bytes", 1'001, 996, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBoundsCheck::within(binaryPlistOfAliases(c.count, c.padding), PlistBounds{}), c.within);
    }
}

// What the walk keeps, it keeps for the objects it reaches, never for the count the trailer claims: a list
// of 8 million offsets that name one leaf is walked in a few bytes (a table sized by the count takes 64 MiB
// or more).
TEST(PlistBoundsCheckTest, TheBinaryWalkIsSizedByTheObjectsItReaches) {
    const std::string list = binaryPlistOfAliases(8'000'000, 8'000'000);
    ScopedDataLimit limit(16 << 20);
    EXPECT_TRUE(PlistBoundsCheck::within(list, PlistBounds{}));
}

// The arrays and dictionaries among a binary list's objects bound how deep libplist could nest them, so
// they count whether referenced or not.
TEST(PlistBoundsCheckTest, BinaryContainersCountWhetherReferencedOrNot) {
    const std::string unreferenced = binaryPlist({"\x09", "\xA0", "\xA0", "\xD0"});
    EXPECT_EQ(PlistBoundsCheck::deepestPossible(unreferenced), 3u);
    EXPECT_TRUE(PlistBoundsCheck::within(unreferenced, PlistBounds{.containers = 3}));
    EXPECT_FALSE(PlistBoundsCheck::within(unreferenced, PlistBounds{.containers = 2}));
}

// The deepest a tree could nest, known without the grammar.
TEST(PlistBoundsCheckTest, DeepestPossibleCountsContainersWhereverTheyStand) {
    EXPECT_EQ(PlistBoundsCheck::deepestPossible(nestedPlist(50)), 50u);
    EXPECT_EQ(PlistBoundsCheck::deepestPossible("<!--<array><dict--><dictionary><array/>"), 4u);
    EXPECT_EQ(PlistBoundsCheck::deepestPossible(nestedBinaryPlist(50)), 50u);
    EXPECT_EQ(PlistBoundsCheck::deepestPossible(binaryDict(3)), 1u);
}

} // namespace
