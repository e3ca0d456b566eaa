// The binary writer against the property-list library itself: the library reads what the writer wrote and
// writes it again as XML, which must be the same bytes as the XML writer (itself byte for byte the library's)
// makes of the value. Then the library is the judge of every form without the test restating any of them.
#include "platform/core/PlistBinaryWriter.h"

#include "platform/core/PlistExtent.h"
#include "platform/core/PlistFile.h"
#include "tests/support/RandomPlistValue.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::Json;
using platform::PlistBinaryWriter;
using platform::PlistExtent;
using platform::PlistFile;

namespace {

std::string written(const Json& value) {
    std::string bytes;
    PlistBinaryWriter(
        [&bytes](std::string_view piece) {
            bytes.append(piece);
            return true;
        },
        7)
        .write(value); // a tiny buffer: every piece boundary is crossed
    return bytes;
}

// The XML the library writes for the binary list it reads from `bytes`; "<unreadable>" when it cannot.
std::string libraryXml(const std::string& bytes) {
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), std::uint32_t(bytes.size()), &root);
    if (!root)
        return "<unreadable>";
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &raw, &length);
    std::string xml(raw ? raw : "", raw ? length : 0);
    plist_to_xml_free(raw);
    plist_free(root);
    return xml;
}

void expectLibraryAgrees(const Json& value) {
    const std::string bytes = written(value);
    EXPECT_EQ(libraryXml(bytes), PlistFile::toXml(value)) << value.dump();
    if (!value.is_null()) { // a value left out, written as an empty dictionary
        EXPECT_EQ(PlistExtent::of(value).fileBytes(), bytes.size()) << "told before it is written: " << value.dump();
    }
}

Json counted(int n) {
    Json array = Json::array();
    for (int i = 0; i < n; ++i)
        array.push_back(i);
    return array;
}

TEST(PlistBinaryWriterTest, TheLibraryReadsWhatIsWritten) {
    Json keys = Json::object();
    for (int i = 0; i < 300; ++i)
        keys["k" + std::to_string(i)] = i;
    const Json cases[] = {
        Json::object(),
        Json(),
        Json::array(),
        {{"a", Json()}, {"b", Json::array({Json(), Json()})}},
        {{"text", "a&b<c>d\"e'f\x01g\tH\nI\rJ]]>K"}, {"k&<>\"'", ""}, {"中文", "作业 老师\u3000"}},
        {{"astral", "𝄞 and 😀"}, {"mixed", "abc中"}, {std::string(15, 'k'), std::string(300, 'x')}},
        {{"long UTF-16", std::string(70'000, 'a') + "中"}, {"long", std::string(70'000, '<')}},
        {{"n", -5}, {"big", std::numeric_limits<std::int64_t>::min()}, {"u", std::uint64_t(1) << 63}, {"zero", 0}},
        Json::array({0, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, std::numeric_limits<std::int64_t>::max(),
                     -1, -256, std::numeric_limits<std::uint64_t>::max()}),
        {{"r", Json::array({0.0, -0.0, 1.0, 0.1, 1e300, 1e-7, 123456.789, -2.5, 1e17, 5e-324, 2.0 / 3})}},
        {{"t", true}, {"f", false}},
        {{"nested", Json::array({Json::object({{"x", "y"}}), Json::array(), Json::array({Json::array({1})})})}},
        {{"data", Json::binary({'h', 'e', 'l', 'l', 'o', 0, 255})}},
        Json::array({Json::binary(std::vector<std::uint8_t>(200, 7)), "s"}),
        "a string alone",
        42,
        {{"cut", std::string("before\0after", 12)}},
        counted(14),
        counted(15),
        counted(70'000),
        keys,
    };
    for (const auto& value : cases)
        expectLibraryAgrees(value);
}

TEST(PlistBinaryWriterTest, RandomValuesAgreeWithTheLibrary) {
    std::mt19937 random(20270101);
    for (int i = 0; i < 300; ++i) {
        const Json value = randomPlistValue(random);
        expectLibraryAgrees(value);
        if (value.is_structured()) {
            EXPECT_EQ(PlistFile::fromData(written(value)), PlistFile::withoutNulls(value)) << value.dump();
        }
    }
}

// Keys that end at the same NUL name one key, as the library keeps them: the last one's value.
TEST(PlistBinaryWriterTest, KeysCutAtANulNameOneKey) {
    const Json value = {{"a", 0}, {std::string("a\0x", 3), 1}, {std::string("a\0y", 3), 2}, {"b", 3}};
    EXPECT_EQ(libraryXml(written(value)), PlistFile::toXml(value));
    EXPECT_EQ(PlistFile::fromData(written(value)), Json({{"a", 2}, {"b", 3}}));
    EXPECT_GE(PlistExtent::of(value).fileBytes(), written(value).size()) << "never told short";
}

// A text that is not UTF-8 is kept as far as it is, each byte that is not as U+FFFD: the file stays one
// any reader takes.
TEST(PlistBinaryWriterTest, BytesThatAreNotUtf8AreReplaced) {
    const Json value = {{"t", "a\xff"
                              "b\xe4\xb8"
                              "c\xed\xa0\x80中"}};
    const auto back = PlistFile::fromData(written(value));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)["t"], "a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD中");
    EXPECT_EQ(PlistExtent::of(value).fileBytes(), written(value).size());
}

TEST(PlistBinaryWriterTest, ARefusedPieceStopsTheWriting) {
    int calls = 0;
    PlistBinaryWriter writer(
        [&calls](std::string_view) {
            ++calls;
            return false;
        },
        16);
    EXPECT_FALSE(writer.write({{"a", std::string(100, 'x')}, {"b", 2}}));
    EXPECT_EQ(calls, 1);
}

} // namespace
