/*
 * Gives an MP3's bytes by offset, from a regular file or a span in memory, with no read position
 * of its own.
 */
#include "platform/media/Mp3Source.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::optional<Mp3Source> Mp3Source::open(const std::filesystem::path& file) {
    auto opened = RegularFile::open(file);
    if (!opened)
        return std::nullopt;
    return Mp3Source(std::move(*opened));
}

ssize_t Mp3Source::readAt(void* buffer, std::size_t length, std::uint64_t offset) const {
    if (file_)
        return file_->readAt(buffer, length, offset);
    if (offset >= size_)
        return 0;
    // Clamped to the span's end, e.g. size 100, offset 90, length 64 copies 10.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<ssize_t>(n);
}

} // namespace platform
