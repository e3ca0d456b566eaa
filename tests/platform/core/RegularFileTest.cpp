#include "platform/core/RegularFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

TEST(RegularFileTest, ReadsARegularFileAtAnyOffset) {
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    ::symlink((dir / "f").c_str(), (dir / "link").c_str());
    for (const char* name : {"f", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::RegularFile::sizeOf(dir / name), 10u);
        const auto file = platform::RegularFile::open(dir / name);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->size(), 10u);
        char bytes[8] = {};
        EXPECT_EQ(file->readAt(bytes, 4, 6), 4);
        EXPECT_EQ(std::string(bytes, 4), "6789");
        EXPECT_EQ(file->readAt(bytes, 4, 10), 0); // the end
    }
    // Read whole up to a size: a larger file is not read at all (a sparse one of 5 GiB, here at once).
    EXPECT_EQ(platform::RegularFile::readAll(dir / "f", 10), "0123456789");
    EXPECT_FALSE(platform::RegularFile::readAll(dir / "f", 9));
    writeFile(dir / "huge", "");
    std::filesystem::resize_file(dir / "huge", std::uint64_t{5} << 30);
    EXPECT_FALSE(platform::RegularFile::readAll(dir / "huge", std::uint64_t{4} << 30));
}

// What is not a regular file is refused at once: opening a FIFO for reading would wait for a writer, and
// /dev/zero never ends.
TEST(RegularFileTest, RefusesFifosDevicesFoldersAndMissingPaths) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::filesystem::path paths[] = {dir / "fifo", "/dev/zero", "/dev/null", dir.path(), dir / "missing", ""};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::RegularFile::sizeOf(path));
        EXPECT_FALSE(platform::RegularFile::open(path));
    }
}

} // namespace
