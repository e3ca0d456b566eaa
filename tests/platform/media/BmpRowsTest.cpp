// The BMP row reader takes only what it reads right, a strip of rows at a time: plain rows of 24 or 32 bits
// a pixel that the data holds whole. Anything else is left to the codec's other loaders.
#include "platform/media/BmpRows.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestBmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A BMP of `width` x `height` (bottom-up) at `bits` a pixel whose header says `compression`.
Bytes bmp(int width, int height, int bits, std::uint32_t compression = 0) {
    return TestBmp{.width = width, .height = height, .bits = bits, .compression = compression}.bytes();
}

// The picture from the bytes and from a file of them: both or neither.
std::optional<vips::VImage> loadBoth(const Bytes& bytes, const std::string& name) {
    TempDir dir;
    const auto file = dir / "picture.bmp";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    auto fromBytes = platform::BmpRows::load(bytes.data(), bytes.size());
    auto fromFile = platform::BmpRows::load(file);
    EXPECT_EQ(fromBytes.has_value(), fromFile.has_value()) << name;
    if (fromFile)
        fromFile->copy_memory(); // read while its file is there
    return fromBytes;
}

class BmpRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("BmpRowsTest"), 0); }
};

TEST_F(BmpRowsTest, PlainRowsOf24And32BitsAreReadTheRightWayUp) {
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const auto image = loadBoth(bmp(5, 3, bits), std::to_string(bits) + " bits");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 5);
        EXPECT_EQ(image->height(), 3);
        EXPECT_EQ(image->bands(), 3);
        EXPECT_EQ(image->getpoint(4, 0), (std::vector<double>{255, 0, 0}));
        EXPECT_EQ(image->getpoint(0, 2), (std::vector<double>{0, 0, 255}));
    }
}

// What it would read wrong, or past the end of the data, is refused: the codec's other loaders judge it.
TEST_F(BmpRowsTest, WhatIsNotPlainRowsHeldWholeIsRefused) {
    const auto whole = bmp(5, 3, 24);
    auto cut = whole;
    cut.pop_back();
    auto farRows = whole; // the rows said to begin past the end
    farRows[10] = 0x00;
    farRows[11] = 0x10;
    auto huge = bmp(5, 3, 24); // 5 x 30000 rows in a file of 3
    huge[22] = 0x30;
    huge[23] = 0x75;
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"the last row cut short", cut},         {"the rows beginning past the end", farRows},
        {"more rows than the data holds", huge}, {"run-length compressed", bmp(5, 3, 24, 1)},
        {"bit fields", bmp(5, 3, 32, 3)},        {"16 bits a pixel", bmp(5, 3, 16)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(loadBoth(c.bytes, c.name)) << c.name;
}

} // namespace
