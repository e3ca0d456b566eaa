// The XML writer against the property-list library itself: the library reads what the writer wrote and
// writes it again, and the two texts must be the same bytes. Then the library is the judge of every form
// (escapes, numbers, empty containers, Base64 lines, indentation) without the test restating any of them.
#include "platform/core/PlistXmlWriter.h"

#include "platform/core/PlistFile.h"
#include "tests/support/RandomPlistValue.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using platform::Json;
using platform::PlistFile;
using platform::PlistXmlWriter;

namespace {

std::string written(const Json& value) {
    std::string xml;
    PlistXmlWriter(
        [&xml](std::string_view piece) {
            xml.append(piece);
            return true;
        },
        7)
        .write(value); // a tiny buffer: every piece boundary is crossed
    return xml;
}

// What the library writes for the plist it reads from `xml`; "<unreadable>" when it cannot read it.
std::string libraryRewrite(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), std::uint32_t(xml.size()), &root);
    if (!root)
        return "<unreadable>";
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &raw, &length);
    std::string again(raw ? raw : "", raw ? length : 0);
    plist_to_xml_free(raw);
    plist_free(root);
    return again;
}

void expectLibraryAgrees(const Json& value) {
    const std::string xml = written(value);
    EXPECT_EQ(libraryRewrite(xml), xml) << value.dump();
}

TEST(PlistXmlWriterTest, TheLibraryReadsAndWritesTheSameBytes) {
    const Json cases[] = {
        Json::object(),
        Json(),
        Json::array(),
        {{"a", Json()}, {"b", Json::array({Json(), Json()})}},
        {{"text", "a&b<c>d\"e'f\x01g\tH\nI\rJ]]>K"}, {"k&<>\"'", ""}, {"中文", "作业 老师\u3000"}},
        {{"n", -5}, {"big", std::numeric_limits<std::int64_t>::min()}, {"u", std::uint64_t(1) << 63}, {"zero", 0}},
        {{"r", Json::array({0.0, -0.0, 1.0, 0.1, 1e300, 1e-7, 123456.789, -2.5, 1e17, 5e-324, 2.0 / 3})}},
        {{"t", true}, {"f", false}},
        {{"nested", Json::array({Json::object({{"x", "y"}}), Json::array(), Json::array({Json::array({1})})})}},
        {{"data", Json::binary({'h', 'e', 'l', 'l', 'o', 0, 255})}},
        Json::array({Json::binary(std::vector<std::uint8_t>(200, 7)), "s"}),
        "a string alone",
        {{"cut", std::string("before\0after", 12)}},
    };
    for (const auto& value : cases)
        expectLibraryAgrees(value);
}

TEST(PlistXmlWriterTest, DeepDataKeepsItsLinesAtTheLibrarysWidth) {
    Json value = Json::binary(std::vector<std::uint8_t>(300, 0xab));
    for (int depth = 0; depth < 11; ++depth)
        value = Json::array({value});
    expectLibraryAgrees(value);
}

TEST(PlistXmlWriterTest, RandomValuesAgreeWithTheLibrary) {
    std::mt19937 random(20261215);
    for (int i = 0; i < 300; ++i) {
        const Json value = randomPlistValue(random);
        expectLibraryAgrees(value);
        // Containers of texts, numbers and booleans read back as they were, nulls left out.
        if (value.is_structured()) {
            EXPECT_EQ(PlistFile::fromData(written(value)), PlistFile::withoutNulls(value)) << value.dump();
        }
    }
}

// A key that holds a NUL is cut short by the library and may merge with another: such values are left to
// the library's own writer, and the file still reads back as the library wrote it.
TEST(PlistXmlWriterTest, AKeyWithANulIsLeftToTheLibrary) {
    const Json value = {{std::string("a\0x", 3), 1}, {std::string("a\0y", 3), 2}};
    EXPECT_FALSE(PlistXmlWriter::supports(value));
    EXPECT_TRUE(PlistXmlWriter::supports({{"a", Json::array({{{"b", 1}}})}}));
    // The library merges the two cut keys into one, as its own text says.
    const std::string xml = PlistFile::toXml(value);
    EXPECT_EQ(libraryRewrite(xml), xml);
    EXPECT_EQ(xml.find("<key>a</key>"), xml.rfind("<key>a</key>")) << xml;
    const auto back = PlistFile::fromData(xml);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), 1u);
}

TEST(PlistXmlWriterTest, ARefusedPieceStopsTheWriting) {
    int calls = 0;
    PlistXmlWriter writer(
        [&calls](std::string_view) {
            ++calls;
            return false;
        },
        16);
    EXPECT_FALSE(writer.write({{"a", std::string(100, 'x')}, {"b", 2}}));
    EXPECT_EQ(calls, 1);
}

} // namespace
