#include "platform/core/PlistFile.h"

#include "platform/core/PlistBoundsCheck.h"

#include "tests/support/BadReplies.h"
#include "tests/support/OnAStackOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

using platform::Json;
using platform::PlistFile;

namespace {

std::size_t filesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

Json roundTrip(const Json& value) {
    auto back = PlistFile::fromData(PlistFile::toXml(value));
    return back ? *back : Json("<unreadable>");
}

TEST(PlistFileTest, ValuesKeepTheirTypes) {
    const Json value = {
        {"text", "班级通知 <b>&amp; \"quoted\" 'single' ]]>"},
        {"empty", ""},
        {"zero", 0},
        {"negative", -42},
        {"int64Min", std::numeric_limits<std::int64_t>::min()},
        {"int64Max", std::numeric_limits<std::int64_t>::max()},
        {"half", 1.5},
        {"tenth", 0.1},
        {"third", -1.0 / 3},
        {"wholeReal", 2.0},
        {"tiny", 5e-324},
        {"huge", 1e300},
        {"yes", true},
        {"no", false},
        {"list", {1, "two", 3.25, false, Json::array(), Json::object()}},
        {"nested", {{"myinfo", {{"name", "王老师"}, {"signup", "1"}, {"classes", {{{"classid", -7}}}}}}}},
    };
    const Json back = roundTrip(value);
    EXPECT_EQ(back, value);
    EXPECT_TRUE(back["wholeReal"].is_number_float());
    EXPECT_TRUE(back["negative"].is_number_integer());
}

TEST(PlistFileTest, NullsAreLeftOut) {
    const Json value = {{"gone", nullptr}, {"kept", 1}, {"list", {1, nullptr, 2}}, {"inner", {{"x", nullptr}}}};
    const Json expected = {{"kept", 1}, {"list", {1, 2}}, {"inner", Json::object()}};
    EXPECT_EQ(roundTrip(value), expected);
    EXPECT_EQ(PlistFile::withoutNulls(value), expected);
    EXPECT_EQ(roundTrip(nullptr), Json::object());
    EXPECT_EQ(roundTrip({1.0, std::numeric_limits<double>::quiet_NaN()}), Json::array({1.0}));
}

TEST(PlistFileTest, UnsignedAboveTheSignedRangeStaysPositive) {
    const Json back = roundTrip({{"big", std::numeric_limits<std::uint64_t>::max()}});
    EXPECT_GT(back["big"].get<double>(), 1.8e19);
}

TEST(PlistFileTest, ReadsDataAndDates) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>bytes</key><data>aGVsbG8=</data>
<key>when</key><date>2001-01-01T00:01:00Z</date>
</dict></plist>)";
    const auto value = PlistFile::fromData(xml);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["bytes"], "aGVsbG8=");
    EXPECT_DOUBLE_EQ((*value)["when"].get<double>(), 978307260.0);
}

TEST(PlistFileTest, NotAPlist) {
    EXPECT_FALSE(PlistFile::fromData("").has_value());
    EXPECT_FALSE(PlistFile::fromData("not a plist").has_value());
    EXPECT_FALSE(PlistFile::fromData("<plist><dict><key>a</key>").has_value());
}

class PlistFileWriteTest : public testing::Test {
protected:
    TempDir dir_;
};

TEST_F(PlistFileWriteTest, WritesXmlAndReadsItBack) {
    const PlistFile file(dir_ / "notes.plist");
    EXPECT_FALSE(file.read().has_value());
    const Json value = {{"title", "作业"}, {"count", -3}};
    ASSERT_TRUE(file.write(value));
    EXPECT_EQ(readFile(file.file()).rfind("<?xml", 0), 0u);
    EXPECT_EQ(file.read(), value);
    ASSERT_TRUE(file.write({{"count", 4}}));
    EXPECT_EQ(file.read(), Json({{"count", 4}}));
    EXPECT_EQ(filesIn(dir_.path()), 1u); // no temporary file left behind
}

TEST_F(PlistFileWriteTest, MakesMissingFolders) {
    const PlistFile file(dir_ / "a" / "b" / "c.plist");
    ASSERT_TRUE(file.write({{"x", 1}}));
    EXPECT_EQ(file.read(), Json({{"x", 1}}));
}

TEST_F(PlistFileWriteTest, FolderThatIsAFileFails) {
    writeFile(dir_ / "plain", "I am a file");
    const PlistFile file(dir_ / "plain" / "x.plist");
    EXPECT_FALSE(file.write({{"x", 1}}));
    EXPECT_EQ(readFile(dir_ / "plain"), "I am a file");
}

// A write cut short (here by the file-size limit, which binds root too) leaves the previous file whole.
TEST_F(PlistFileWriteTest, FailedWriteKeepsThePreviousFile) {
    const PlistFile file(dir_ / "settings.plist");
    const Json before = {{"userID", "1001"}};
    ASSERT_TRUE(file.write(before));
    const std::string bytesBefore = readFile(file.file());

    Json large = Json::object();
    for (int i = 0; i < 2000; ++i)
        large["key" + std::to_string(i)] = std::string(40, 'x');

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = file.write(large);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(file.file()), bytesBefore);
    EXPECT_EQ(file.read(), before);
    EXPECT_EQ(filesIn(dir_.path()), 1u);
}

TEST_F(PlistFileWriteTest, DamagedFileReadsAsNothing) {
    writeFile(dir_ / "bad.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key><integer>1");
    EXPECT_FALSE(PlistFile(dir_ / "bad.plist").read().has_value());
}

// Files that are there but cannot be taken as a plist read as nothing, and reading never throws.
TEST_F(PlistFileWriteTest, WhatCannotBeReadIsNothing) {
    const auto nested = [](int depth) {
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
        for (int i = 0; i < depth; ++i)
            xml += "<dict><key>a</key>";
        xml += "<true/>";
        for (int i = 0; i < depth; ++i)
            xml += "</dict>";
        return xml + "</plist>";
    };
    std::filesystem::create_directory(dir_ / "folder.plist");
    writeFile(dir_ / "folder.plist" / "inside", "x");
    writeFile(dir_ / "deep.plist", nested(100'000));
    writeFile(dir_ / "shallow.plist", nested(50));
    EXPECT_FALSE(PlistFile(dir_ / "folder.plist").read().has_value());
    EXPECT_FALSE(PlistFile(dir_ / "deep.plist").read().has_value());
    EXPECT_FALSE(PlistFile(dir_ / "missing.plist").read().has_value());
    EXPECT_TRUE(PlistFile(dir_ / "shallow.plist").read().has_value());
}

// What libplist would choke on is refused before it reads the file: XML whose nesting hides from a plain
// scan where libplist still reads it (an instruction "<?>", a quote of the wrong kind in a tag, a "[" quoted
// in the document type), strings holding a NUL (libplist aborts the process on reading one), and a binary
// list whose one long string is referenced thousands of times (copied at every reference when built).
TEST(PlistFileTest, WhatLibplistWouldChokeOnIsRefusedFirst) {
    const std::string deep = [] {
        std::string arrays;
        for (int i = 0; i < 180'000; ++i)
            arrays += "<array>";
        for (int i = 0; i < 180'000; ++i)
            arrays += "</array>";
        return arrays;
    }();
    const auto ref = [](std::uint16_t object) { return std::string{char(object >> 8), char(object & 0xFF)}; };
    const std::string oneString = "\x10\x01";  // the integer 1
    std::string manyRefs = "\xAF\x11\x07\xD0"; // an array of 2,000 references to the string after it
    for (int i = 0; i < 2'000; ++i)
        manyRefs += ref(1);
    const std::string longString = "\x5F\x12" + std::string("\x00\x00\x40\x00", 4) + std::string(16 * 1024, 'a');
    struct Case {
        const char* name;
        std::string data;
        bool read;
    } cases[] = {
        {"XML behind \"<?>\"", "<plist><?>" + deep + "</plist>?>", false},
        {"XML behind a single quote", "<plist x='>" + deep + "</plist>", false},
        {"XML behind a quoted \"[\"", "<!DOCTYPE plist \"[\"><plist>" + deep + "</plist>", false},
        {"XML with a NUL in a string", std::string("<plist><dict><key>k</key><string>a\0b</string></dict></plist>", 61),
         false},
        {"XML with &#0; in a string", "<plist><dict><key>k</key><string>a&#x00;b</string></dict></plist>", false},
        {"XML with a quoted \"[\" and nothing deep",
         "<!DOCTYPE plist \"[\"><plist><dict><key>k</key><string>v</string></dict></plist>", true},
        {"binary with a NUL in a string",
         binaryPlist({"\xA1" + ref(1), std::string("\x53"
                                                   "a\0b",
                                                   4)}),
         false},
        {"binary with a NUL in a UTF-16 key",
         binaryPlist({"\xD1" + ref(1) + ref(2), std::string("\x62\x00\xE9\x00\x00", 5), oneString}), false},
        {"binary with a UTF-16 key", binaryPlist({"\xD1" + ref(1) + ref(2), std::string("\x61\x00\xE9", 3), oneString}),
         true},
        {"binary with one 16 KiB string referenced 2,000 times", binaryPlist({manyRefs, longString}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistFile::fromData(c.data).has_value(), c.read);
    }
}

// An XML list whose entities libplist would take long on (it moves the rest of a text over each one: 1 MiB of
// "&lt;" took over a minute) is read with its texts cut into parts, to the same values: entities, UTF-8,
// CDATA sections and comments as they were, and a <data> beside them byte for byte (libplist reads only the
// first part of a data's text). One that cannot be read so is refused, as before.
TEST(PlistFileTest, AnXmlListWhoseEntitiesLibplistWouldTakeLongOnIsReadInParts) {
    const std::string lt = repeated("&lt;", 1 << 20);
    const std::string mixed = repeated("中&amp;文&#x4e2d;&#20013;&quot;&apos;&gt;", 50'000);
    const std::string mixedRead = repeated("中&文中中\"'>", 50'000);
    const auto dict = [](const std::string& key, const std::string& value) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + key + "</key>" +
               value + "</dict></plist>\n";
    };
    struct Case {
        const char* name;
        std::string xml;
        std::optional<Json> read;
    } cases[] = {
        {"1 MiB of \"<\"", dict("t", "<string>" + lt + "</string>"), Json{{"t", std::string(1 << 20, '<')}}},
        {"entities among UTF-8", dict("t", "<string>" + mixed + "</string>"), Json{{"t", mixedRead}}},
        {"a key of entities", dict(lt, "<true/>"), Json{{std::string(1 << 20, '<'), true}}},
        {"a CDATA section and a comment among them",
         dict("t", "<string>" + lt + "<![CDATA[&lt;" + std::string(1'000, 'c') + "]]>" + lt + "<!-- &lt; -->" + lt +
                       "</string>"),
         Json{{"t", std::string(1 << 20, '<') + "&lt;" + std::string(1'000, 'c') + std::string(2 << 20, '<')}}},
        {"an entity without its end", dict("t", "<string>" + lt + "&lt" + std::string(1'000, 'a') + "</string>"),
         std::nullopt},
        {"a data of 400 bytes and an entity beside them",
         dict("d", "<data>" + repeated("QUJD", 100) + "&#10;</data><key>t</key><string>" + lt + "</string>"),
         Json{{"d", repeated("QUJD", 100)}, {"t", std::string(1 << 20, '<')}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(platform::PlistBoundsCheck::within(c.xml, platform::PlistBounds{})) << "libplist would take long";
        EXPECT_EQ(PlistFile::fromData(c.xml), c.read);
    }
}

// A list nested deeper than the reader takes is refused before libplist builds it: a tree some hundred
// thousand levels deep would run the stack out as libplist reads a binary one or frees either. Both sides
// of the reader's depth, in both forms, and binary lists whose references loop or would make the tree
// explode.
TEST(PlistFileTest, NestingIsBoundedBeforeTheListIsBuilt) {
    const int limit = platform::json::kMaxDepth;
    // Object 0, the top array, holding itself.
    std::string loop = nestedBinaryPlist(2);
    loop[9] = 0;
    // 40 levels of arrays, each holding the next twice: 2^40 nodes once built.
    std::vector<std::string> levels;
    for (std::uint16_t i = 0; i < 40; ++i)
        levels.push_back("\xA2" + repeated(std::string{char((i + 1) >> 8), char((i + 1) & 0xFF)}, 2));
    levels.emplace_back("\x09");
    // The deepest arrays allowed, the innermost holding a leaf: the leaf is no level of its own, whether it
    // is an element of its own (<string>) or an empty one (<true/>).
    const auto xmlLeaf = [](std::string_view leaf, int depth) {
        return "<plist>" + repeated("<array>", depth) + std::string(leaf) + repeated("</array>", depth) + "</plist>";
    };
    const auto binaryLeaf = [limit](std::string_view leaf) {
        std::vector<std::string> objects;
        for (std::uint16_t i = 0; i < limit; ++i)
            objects.push_back("\xA1" + std::string{char((i + 1) >> 8), char((i + 1) & 0xFF)});
        objects.emplace_back(leaf);
        return binaryPlist(objects);
    };
    struct Case {
        const char* name;
        std::string data;
        bool read;
    } cases[] = {
        {"XML at the limit", nestedPlist(limit), true},
        {"XML one past it", nestedPlist(limit + 1), false},
        {"binary at the limit", nestedBinaryPlist(limit), true},
        {"binary one past it", nestedBinaryPlist(limit + 1), false},
        {"XML at the limit around <true/>", xmlLeaf("<true/>", limit), true},
        {"XML at the limit around a <string>", xmlLeaf("<string>leaf</string>", limit), true},
        {"XML one past it around a <string>", xmlLeaf("<string>leaf</string>", limit + 1), false},
        {"binary at the limit around true", binaryLeaf("\x09"), true},
        {"binary at the limit around a string", binaryLeaf("\x54leaf"), true},
        {"XML nested 180,000 deep (2.7 MB)", nestedPlist(180'000), false},
        {"binary nested 200,000 deep (1.8 MB)", nestedBinaryPlist(200'000), false},
        {"binary whose references loop", loop, false},
        {"binary of 40 levels each holding the next twice", binaryPlist(levels), false},
        {"XML with tags in a comment and in a CDATA section",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><!-- )" + repeated("<array>", 200) +
             " --><dict><key>a</key><string><![CDATA[" + repeated("<dict>", 200) + "]]></string></dict></plist>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistFile::fromData(c.data).has_value(), c.read);
    }
}

// libplist recurses once per level as it builds and frees a tree: it does so on a stack sized for the deepest
// tree the text could make, so that a text whose nesting a reading of its grammar missed still cannot run
// it out. Here the depth check is let pass, and the caller's stack (512 KiB) is far smaller than the 20,000
// levels take (some 1 MB as XML, 2 MB as binary); a shallow list is read on the caller's own stack.
TEST(PlistFileTest, AListDeeperThanTheCallersStackIsBuiltOnAStackSizedForIt) {
    const platform::PlistBounds unbounded{.depth = 1'000'000};
    const std::string xml = nestedPlist(20'000);
    const std::string binary = nestedBinaryPlist(20'000);
    std::optional<Json> fromXml = Json(), fromBinary = Json(), shallow;
    onAStackOf(512 << 10, [&] {
        fromXml = PlistFile::fromData(xml, unbounded);
        fromBinary = PlistFile::fromData(binary, unbounded);
        shallow = PlistFile::fromData(nestedPlist(3), unbounded);
    });
    EXPECT_FALSE(fromXml.has_value()) << "deeper than the JSON reader takes";
    EXPECT_FALSE(fromBinary.has_value());
    EXPECT_EQ(shallow, Json::array({Json::array({Json::array()})}));
}

} // namespace
