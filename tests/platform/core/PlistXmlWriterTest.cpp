// The XML writer against the property-list library itself: the library reads what the writer wrote and
// writes it again, and the two texts must be the same bytes. Then the library is the judge of every form
// (escapes, numbers, empty containers, Base64 lines, indentation) without the test restating any of them.
#include "platform/core/PlistXmlWriter.h"

#include "platform/core/PlistFile.h"
#include "tests/support/PlistLibrary.h"
#include "tests/support/RandomPlistValue.h"

#include <gtest/gtest.h>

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
    return writtenInPieces<PlistXmlWriter>(value);
}

void expectLibraryAgrees(const Json& value) {
    const std::string xml = written(value);
    EXPECT_EQ(libraryXmlOf(xml), xml) << value.dump();
}

TEST(PlistXmlWriterTest, TheLibraryReadsAndWritesTheSameBytes) {
    for (const auto& value : plistValuesOfEveryForm())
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
    EXPECT_EQ(libraryXmlOf(xml), xml);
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
