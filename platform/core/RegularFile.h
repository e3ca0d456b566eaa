#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <sys/types.h>

namespace platform {

// A regular file opened for reading. Opening never blocks and never starts an endless read: the type is
// checked before the file is opened, the file is opened without blocking (a FIFO that took its place in
// between cannot hold the caller in open()), and the type is checked again on the open descriptor. A FIFO,
// a device (/dev/zero), a socket or a folder is refused.
//
// Thread rules: readAt() may be called from any thread; a file is owned by one object at a time.
class RegularFile {
public:
    // nullopt when the path is not a regular file or cannot be opened.
    static std::optional<RegularFile> open(const std::filesystem::path& path);
    // The size of a regular file at that path; nullopt for anything else.
    static std::optional<std::uint64_t> sizeOf(const std::filesystem::path& path);
    // The whole content of a regular file; nullopt when it is missing, not a regular file (a folder in its
    // place), larger than `maxBytes` (then nothing is read), or cannot be read to its end.
    static std::optional<std::string> readAll(const std::filesystem::path& path,
                                              std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
    // Whether anything (a file, a folder, a link, even a dangling one) is at that path.
    static bool isOccupied(const std::filesystem::path& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads up to `length` bytes from `offset` (retried when a signal breaks in); the count read, 0 at the
    // end of the file, -1 when the read fails.
    ssize_t readAt(void* buffer, std::size_t length, std::uint64_t offset) const;

private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace platform
