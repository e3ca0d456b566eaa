#include "platform/core/WritableFile.h"

#include "platform/core/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<WritableFile> WritableFile::open(const std::filesystem::path& path, Mode mode) {
    if (path.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    // No O_TRUNC here: what is at the path is emptied only once it is known to be a regular file. O_NONBLOCK
    // keeps a FIFO from holding the caller in open() until a reader comes.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (mode == Mode::Append)
        flags |= O_APPEND;
    if (mode == Mode::Fresh) {
        struct stat there {};
        if (::lstat(path.c_str(), &there) == 0 && S_ISREG(there.st_mode))
            ::unlink(path.c_str());
        flags |= O_EXCL; // whatever is still at the path now is refused
    }
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0)
        return std::nullopt;
    WritableFile file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    // A file of more than one name is reached through a hard link: emptying it or adding to it would write
    // into the file its other name belongs to. Only a fresh file (made above, one name) is safe then.
    if (info.st_nlink > 1) {
        errno = EMLINK;
        return std::nullopt;
    }
    if (::fcntl(fd, F_SETFL, flags & O_APPEND) != 0)
        return std::nullopt;
    if (mode == Mode::Truncate && info.st_size != 0 && ::ftruncate(fd, 0) != 0)
        return std::nullopt;
    return file;
}

bool WritableFile::namesFile(const std::filesystem::path& path, int fd) {
    struct stat named {
    }, open{};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && S_ISREG(named.st_mode) &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool WritableFile::save(const std::filesystem::path& path, std::string_view bytes) {
    return save(path, bytes.data(), bytes.size());
}

bool WritableFile::save(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    auto part = path;
    part += kPartSuffix;
    // A new file: a hard link planted at the part's name is let go of, never written through.
    auto file = open(part, Mode::Fresh);
    if (!file)
        return false;
    // On the disk before the rename: else a power cut soon after could leave an empty file in the old one's
    // place.
    bool ok = file->write(bytes, size) && ::fsync(file->descriptor()) == 0;
    ok = file->close() && ok;
    std::error_code ec;
    if (ok)
        ok = ::rename(part.c_str(), path.c_str()) == 0;
    if (!ok)
        std::filesystem::remove(part, ec); // the part file this call made (a link there was refused above)
    return ok;
}

WritableFile::WritableFile(WritableFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WritableFile::~WritableFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool WritableFile::writeAll(int fd, const void* bytes, std::size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WritableFile::copyFrom(const RegularFile& source) {
    char buffer[64 * 1024];
    for (std::uint64_t offset = 0;;) {
        const ssize_t n = source.readAt(buffer, sizeof buffer, offset);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!write(buffer, static_cast<std::size_t>(n)))
            return false;
        offset += static_cast<std::uint64_t>(n);
    }
}

bool WritableFile::close() {
    if (fd_ < 0)
        return false;
    return ::close(std::exchange(fd_, -1)) == 0;
}

std::FILE* WritableFile::releaseToStream(const char* mode) && {
    std::FILE* stream = ::fdopen(fd_, mode);
    if (!stream)
        return nullptr; // the destructor closes the descriptor
    fd_ = -1;
    return stream;
}

} // namespace platform
