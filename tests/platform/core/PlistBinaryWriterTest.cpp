// The binary writer against the property-list library itself: the library reads what the writer wrote and
// writes it again as XML, which must be the same bytes as the XML writer (itself byte for byte the library's)
// makes of the value. Then the library is the judge of every form without the test restating any of them.
#include "platform/core/PlistBinaryWriter.h"

#include "platform/core/PlistExtent.h"
#include "platform/core/PlistFile.h"
#include "tests/support/PlistLibrary.h"
#include "tests/support/RandomPlistValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using platform::Json;
using platform::PlistBinaryWriter;
using platform::PlistExtent;
using platform::PlistFile;

namespace {

std::string written(const Json& value) {
    return writtenInPieces<PlistBinaryWriter>(value);
}

void expectLibraryAgrees(const Json& value) {
    const std::string bytes = written(value);
    EXPECT_EQ(libraryXmlOf(bytes), PlistFile::toXml(value)) << value.dump();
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
    std::vector<Json> cases = plistValuesOfEveryForm();
    const Json more[] = {
        {{"astral", "𝄞 and 😀"}, {"mixed", "abc中"}, {std::string(15, 'k'), std::string(300, 'x')}},
        {{"long UTF-16", std::string(70'000, 'a') + "中"}, {"long", std::string(70'000, '<')}},
        Json::array({0, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, std::numeric_limits<std::int64_t>::max(),
                     -1, -256, std::numeric_limits<std::uint64_t>::max()}),
        // As a reply's numbers are read: a JSON number that is not negative is held unsigned. The largest that
        // is still an integer, and the first that is a real.
        Json::array({std::uint64_t(std::numeric_limits<std::int64_t>::max()),
                     std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1}),
        Json::parse(R"({"id": 9223372036854775807, "next": 9223372036854775808, "small": 7})"),
        42,
        counted(14),
        counted(15),
        counted(70'000),
        keys,
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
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
    EXPECT_EQ(libraryXmlOf(written(value)), PlistFile::toXml(value));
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

// Long texts of every kind of sequence, well-formed or not, one after another in any order: each kind meets
// the walks' eight bytes at a time and the blocks a long text is written in at every offset, and reads back
// as its code points, each byte that starts no well-formed sequence as U+FFFD.
TEST(PlistBinaryWriterTest, LongTextsOfEveryKindOfSequenceReadBackAsTheirCodePoints) {
    constexpr std::string_view kBad = "\uFFFD";
    const std::string bad2 = std::string(kBad) + std::string(kBad), bad3 = bad2 + std::string(kBad);
    const struct Piece {
        std::string bytes, reads;
    } pieces[] = {
        {"a", "a"},
        {"abcdefghijk", "abcdefghijk"},
        {"中", "中"},
        {"今天的作业", "今天的作业"},
        {"é", "é"},
        {"😀", "😀"},
        {"\xed\xa0\x80", bad3},     // a surrogate
        {"\xe0\x80\x80", bad3},     // overlong
        {"\xe0\xa0\x80", "\u0800"}, // the first that is not
        {"\xef\xbf\xbf", "\uFFFF"},
        {"\x80", std::string(kBad)},       // a continuation alone
        {"\xc0\xaf", bad2},                // overlong
        {"\xf4\x90\x80\x80", bad2 + bad2}, // past U+10FFFF
        {"\xe4\xb8"
         "a",
         bad2 + "a"}, // cut short
        {"\xf0\x9f\x98"
         "b",
         bad3 + "b"},
    };
    std::mt19937 random(20261216);
    for (int round = 0; round < 40; ++round) {
        std::string text, reads;
        while (text.size() < 10'000) {
            const Piece& piece = pieces[random() % std::size(pieces)];
            text += piece.bytes;
            reads += piece.reads;
        }
        const Json value = {{"t", text}};
        for (const std::string& bytes : {written(value), PlistFile::toBinary(value)}) {
            const auto back = PlistFile::fromData(bytes);
            ASSERT_TRUE(back.has_value());
            ASSERT_EQ((*back)["t"], reads) << "round " << round;
            ASSERT_EQ(PlistExtent::of(value).fileBytes(), bytes.size()) << "round " << round;
        }
    }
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
