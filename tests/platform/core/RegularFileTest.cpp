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
