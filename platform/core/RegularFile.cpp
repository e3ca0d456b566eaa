#include "platform/core/RegularFile.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::uint64_t> RegularFile::sizeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& path) {
    if (!sizeOf(path))
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    RegularFile file(fd, 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    return file;
}

std::optional<std::string> RegularFile::readAll(const std::filesystem::path& path, std::uint64_t maxBytes) {
    auto file = open(path);
    if (!file || file->size() > maxBytes)
        return std::nullopt;
    std::string data;
    data.reserve(file->size()); // read in place, never copied as it grows
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = file->readAt(buffer, sizeof buffer, data.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return data;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > maxBytes) // grown since it was opened
            return std::nullopt;
    }
}

bool RegularFile::isOccupied(const std::filesystem::path& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

ssize_t RegularFile::readAt(void* buffer, std::size_t length, std::uint64_t offset) const {
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, length, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n < 0 ? -1 : n;
    }
}

} // namespace platform
