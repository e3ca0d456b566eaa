#include "platform/media/Mp3InfoFrame.h"

#include "platform/media/Mp3FrameHeader.h"

#include <cstring>
#include <utility>

namespace platform {

namespace {

std::uint32_t bigEndian(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

} // namespace

std::optional<Mp3InfoFrame> Mp3InfoFrame::read(const Mp3FrameHeader& header, const std::uint8_t* frame,
                                               std::size_t count) {
    // "Xing" (variable bit rate) or "Info" (constant), four bytes of flags, then the frame count (flag 1)
    // and the byte count (flag 2), each four bytes, big-endian.
    const std::size_t at = header.layer3BodyOffset();
    if (at == 0 || at + 8 > count || at + 8 > header.frameBytes())
        return std::nullopt;
    if (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0)
        return std::nullopt;
    const std::uint32_t flags = bigEndian(frame + at + 4);
    Mp3InfoFrame tag;
    tag.constantBitRate = std::memcmp(frame + at, "Info", 4) == 0;
    std::size_t next = at + 8;
    for (auto [flag, field] : {std::pair{1u, &tag.frames}, std::pair{2u, &tag.bytes}}) {
        if (!(flags & flag))
            continue;
        if (next + 4 > count || next + 4 > header.frameBytes())
            return std::nullopt;
        *field = bigEndian(frame + next);
        next += 4;
    }
    return tag;
}

} // namespace platform
