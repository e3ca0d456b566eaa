#include "platform/core/WritableFile.h"

#include "platform/core/RegularFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using platform::WritableFile;
using Mode = WritableFile::Mode;

namespace {

TEST(WritableFileTest, CreatesTruncatesOrAppendsToARegularFile) {
    TempDir dir;
    const auto file = dir / "f";
    {
        auto created = WritableFile::open(file);
        ASSERT_TRUE(created);
        ASSERT_TRUE(created->write("first, longer"));
        ASSERT_TRUE(created->close());
    }
    EXPECT_EQ(readFile(file), "first, longer");
    auto truncated = WritableFile::open(file, Mode::Truncate);
    ASSERT_TRUE(truncated);
    ASSERT_TRUE(truncated->write("second"));
    truncated.reset();
    EXPECT_EQ(readFile(file), "second");
    auto appended = WritableFile::open(file, Mode::Append);
    ASSERT_TRUE(appended);
    ASSERT_TRUE(appended->write(", third"));
    appended.reset();
    EXPECT_EQ(readFile(file), "second, third");

    std::FILE* stream = std::move(*WritableFile::open(file)).releaseToStream("wb");
    ASSERT_TRUE(stream);
    EXPECT_EQ(std::fputs("by stdio", stream), 1);
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(readFile(file), "by stdio");

    const auto source = platform::RegularFile::open(file);
    auto copy = WritableFile::open(dir / "copy");
    ASSERT_TRUE(source && copy);
    ASSERT_TRUE(copy->copyFrom(*source));
    copy->close();
    EXPECT_EQ(readFile(dir / "copy"), "by stdio");
}

// A link planted where the app writes (to a file the app may not touch, or to nothing yet), a FIFO, a
// device or a folder: each is refused at once, and nothing is written, created or emptied anywhere.
TEST(WritableFileTest, NeverWritesThroughALinkNorToAnythingButARegularFile) {
    TempDir dir;
    const auto target = dir / "target";
    writeFile(target, "not the app's");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "made-through-link").c_str(), (dir / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const std::filesystem::path paths[] = {
        dir / "link", dir / "dangling", dir / "fifo", dir / "folder", "/dev/null", dir / "missing-folder" / "f", ""};
    for (const auto& path : paths) {
        for (const Mode mode : {Mode::Truncate, Mode::Append, Mode::Fresh}) {
            SCOPED_TRACE(path.string() + " (mode " + std::to_string(static_cast<int>(mode)) + ")");
            EXPECT_FALSE(WritableFile::open(path, mode));
        }
    }
    EXPECT_EQ(readFile(target), "not the app's");
    EXPECT_FALSE(platform::RegularFile::isOccupied(dir / "made-through-link"));

    // A hard link is the target itself under a second name: emptying it or adding to it is refused; a fresh
    // file lets go of the name and leaves the target alone.
    const auto hard = dir / "hard";
    ASSERT_EQ(::link(target.c_str(), hard.c_str()), 0);
    for (const Mode mode : {Mode::Truncate, Mode::Append}) {
        SCOPED_TRACE("hard link (mode " + std::to_string(static_cast<int>(mode)) + ")");
        errno = 0;
        EXPECT_FALSE(WritableFile::open(hard, mode));
        EXPECT_EQ(errno, EMLINK);
    }
    EXPECT_EQ(readFile(target), "not the app's");
    auto fresh = WritableFile::open(hard, Mode::Fresh);
    ASSERT_TRUE(fresh && fresh->write("the app's") && fresh->close());
    EXPECT_EQ(readFile(hard), "the app's");
    EXPECT_EQ(readFile(target), "not the app's");
    auto appended = WritableFile::open(hard, Mode::Append);
    ASSERT_TRUE(appended && appended->write(", more")) << "one name again: written as any file";
    appended.reset();
    EXPECT_EQ(readFile(hard), "the app's, more");
}

// A fresh file takes the name from a file still open elsewhere: the earlier writer goes on into a file with
// no name, and only the new one is named by the path.
TEST(WritableFileTest, AFreshFileTakesTheNameFromOneStillOpen) {
    TempDir dir;
    const auto file = dir / "rec.mp3.part";
    auto earlier = WritableFile::open(file);
    ASSERT_TRUE(earlier && earlier->write("earlier"));
    EXPECT_TRUE(WritableFile::namesFile(file, earlier->descriptor()));
    auto fresh = WritableFile::open(file, Mode::Fresh);
    ASSERT_TRUE(fresh && fresh->write("later"));
    ASSERT_TRUE(earlier->write(", more"));
    EXPECT_FALSE(WritableFile::namesFile(file, earlier->descriptor()));
    EXPECT_TRUE(WritableFile::namesFile(file, fresh->descriptor()));
    EXPECT_EQ(readFile(file), "later");

    ASSERT_EQ(::symlink(file.c_str(), (dir / "link").c_str()), 0);
    EXPECT_FALSE(WritableFile::namesFile(dir / "link", fresh->descriptor())) << "a link is not the file's name";
}

// Saving puts the whole file in place by a rename: a link at the file's own name is replaced, never
// followed; a symbolic link at the part file's name stops the save, a hard link there is let go of.
TEST(WritableFileTest, SaveReplacesALinkAndRefusesALinkedPartFile) {
    TempDir dir;
    const auto target = dir / "target";
    writeFile(target, "not the app's");
    const auto file = dir / "picture.png";
    ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
    ASSERT_TRUE(WritableFile::save(file, "picture"));
    EXPECT_EQ(readFile(file), "picture");
    EXPECT_EQ(readFile(target), "not the app's");
    EXPECT_FALSE(platform::RegularFile::isOccupied(dir / "picture.png.part"));
    struct stat info {};
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    const auto other = dir / "other.png";
    ASSERT_EQ(::symlink(target.c_str(), (dir / "other.png.part").c_str()), 0);
    EXPECT_FALSE(WritableFile::save(other, "picture"));
    EXPECT_EQ(readFile(target), "not the app's");
    EXPECT_FALSE(platform::RegularFile::isOccupied(other));

    // A hard link at the part file's name is let go of, not written through.
    const auto third = dir / "third.png";
    ASSERT_EQ(::link(target.c_str(), (dir / "third.png.part").c_str()), 0);
    EXPECT_TRUE(WritableFile::save(third, "picture"));
    EXPECT_EQ(readFile(target), "not the app's");
    EXPECT_EQ(readFile(third), "picture");

    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(WritableFile::save(dir / "folder", "picture"));
    EXPECT_FALSE(platform::RegularFile::isOccupied(dir / "folder.part"));
}

} // namespace
