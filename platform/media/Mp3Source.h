#pragma once

#include "platform/core/RegularFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include <sys/types.h>

namespace platform {

// The bytes of an MP3, held in memory (which must outlive the source) or read from a regular file where
// they are asked for: a file is never held whole.
//
// Thread rules: readAt() may be called from any thread; a source is owned by one object at a time.
class Mp3Source {
public:
    explicit Mp3Source(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    // nullopt when the path is not a regular file or cannot be opened.
    static std::optional<Mp3Source> open(const std::filesystem::path& file);

    std::uint64_t size() const { return size_; }
    // Reads up to `length` bytes from `offset`; the count read, 0 at the end, -1 when the read fails.
    ssize_t readAt(void* buffer, std::size_t length, std::uint64_t offset) const;

private:
    explicit Mp3Source(RegularFile file) : file_(std::move(file)), size_(file_->size()) {}

    std::span<const std::uint8_t> bytes_;
    std::optional<RegularFile> file_;
    std::uint64_t size_ = 0;
};

} // namespace platform
