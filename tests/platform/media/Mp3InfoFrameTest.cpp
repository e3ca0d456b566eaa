#include "platform/media/Mp3InfoFrame.h"

#include "platform/media/Mp3FrameHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using platform::Mp3FrameHeader;
using platform::Mp3InfoFrame;

// The tag's fields are read only from its own frame: in a frame too short for a field its flags give, the
// bytes there belong to what follows, and the frame holds no tag that can be believed.
TEST(Mp3InfoFrameTest, AFieldIsReadOnlyFromInsideTheTagsFrame) {
    // MPEG 2 layer III, 8 kbit/s, mono, no CRC: the tag at byte 13, its flags at 17, the frame count at 21
    // and the byte count at 25.
    const struct {
        const char* name;
        std::uint8_t rateByte;
        std::uint32_t frameBytes;
        bool whole;
    } cases[] = {
        {"24 kHz: the frame count past the frame", 0x14, 24, false},
        {"22.05 kHz: the byte count past the frame", 0x10, 26, false},
        {"16 kHz: both inside", 0x18, 36, true},
    };
    for (const auto& c : cases) {
        for (const char* kind : {"Xing", "Info"}) {
            std::uint8_t bytes[Mp3InfoFrame::kLongestRead];
            std::memset(bytes, 0xee, sizeof bytes); // what follows the frame
            const std::uint8_t opening[] = {0xff, 0xf3, c.rateByte, 0xc0};
            std::memcpy(bytes, opening, 4);
            std::memcpy(bytes + 13, kind, 4);
            const std::uint8_t fields[] = {0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 1, 0};
            std::memcpy(bytes + 17, fields, sizeof fields);
            const auto header = Mp3FrameHeader::parse(bytes);
            ASSERT_TRUE(header) << c.name;
            ASSERT_EQ(header->frameBytes(), c.frameBytes) << c.name;
            const auto tag = Mp3InfoFrame::read(*header, bytes, sizeof bytes);
            ASSERT_EQ(tag.has_value(), c.whole) << c.name << ", " << kind;
            if (!tag)
                continue;
            EXPECT_EQ(tag->frames, 9u);
            EXPECT_EQ(tag->bytes, 256u);
            EXPECT_EQ(tag->constantBitRate, std::string(kind) == "Info");
        }
    }
}

} // namespace
