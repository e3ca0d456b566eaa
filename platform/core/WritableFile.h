#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

class RegularFile;

// A regular file opened for writing, the one way the app writes a file by path into its home. A link at the
// path is never followed (O_NOFOLLOW: a link planted where the app writes cannot make it write over the
// link's target), and only a regular file of one name is created, truncated or appended to: a FIFO, a
// device, a folder or a file that also has another name (a hard link) at the path is refused before
// anything is changed (the file is opened without truncating or blocking, checked on the open descriptor,
// and only then is it emptied).
//
// Thread rules: any thread; a file is owned by one object at a time.
class WritableFile {
public:
    enum class Mode {
        Truncate, // created, or emptied when it is there
        Append,   // created, or written after what is there
        // A new file: a regular file at the path is unlinked first (whoever still has it open keeps writing to
        // it under no name), and anything else there, a link above all, is refused.
        Fresh,
    };

    // What save() appends to the file's name for the file it writes first.
    static constexpr const char* kPartSuffix = ".part";

    // nullopt (errno set) when the path is a link, a file of more than one name or anything but a regular
    // file, or cannot be opened.
    static std::optional<WritableFile> open(const std::filesystem::path& path, Mode mode = Mode::Truncate);

    // `bytes` as the whole content of `path`, or nothing: written to "<path>.part" (opened as above), flushed
    // to the disk and then renamed over `path`, which replaces a link there rather than following it. A
    // reader sees the old file or the new one, never half of one, also after a power cut. false when it could not be
    // written; the part file is removed then.
    static bool save(const std::filesystem::path& path, std::string_view bytes);
    static bool save(const std::filesystem::path& path, const void* bytes, std::size_t size);

    WritableFile(WritableFile&& other) noexcept;
    WritableFile& operator=(WritableFile&& other) noexcept;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    ~WritableFile();

    int descriptor() const { return fd_; }
    // Writes all of the bytes (retried when a signal breaks in); false when a write fails.
    bool write(const void* bytes, std::size_t size) { return writeAll(fd_, bytes, size); }
    // The same on any descriptor open for writing.
    static bool writeAll(int fd, const void* bytes, std::size_t size);
    // Whether `path` names the very file open at `fd` (not a link to it, not a file made there since).
    static bool namesFile(const std::filesystem::path& path, int fd);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Copies the whole of `source` in after what is written; false when a read or a write fails.
    bool copyFrom(const RegularFile& source);
    // Closes the file; false when that fails (a write the system had deferred failed). Also done, unchecked,
    // on destruction.
    bool close();
    // The descriptor handed to a stdio stream opened with `mode` ("wb", "ab"); the stream then owns it.
    // nullptr when no stream could be made (the file is closed then).
    std::FILE* releaseToStream(const char* mode) &&;

private:
    explicit WritableFile(int fd) : fd_(fd) {}

    int fd_ = -1;
};

} // namespace platform
