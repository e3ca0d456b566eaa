/*
 * Tests KWUniqueFile::claim, which makes the folder when needed and reserves a file name in it
 * from a base and an extension. When that name is taken, it adds "-2", "-3" and so on.
 */
#include "services/KWUniqueFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(KWUniqueFileTest, ASecondSaveInTheSameSecondGetsANameOfItsOwnAndKeepsTheFirst) {
    TempDir dir;
    const auto first = KWUniqueFile::claim(dir.path() / "Documents", "20261214093001-0", ".jpg");
    ASSERT_EQ(first, dir.path() / "Documents" / "20261214093001-0.jpg") << "the folder is made";
    std::ofstream(first) << "first picture";

    // The first name exists on disk, so the second claim gets the "-2" name and the first file is
    // left untouched.
    const auto second = KWUniqueFile::claim(dir.path() / "Documents", "20261214093001-0", ".jpg");
    EXPECT_EQ(second, dir.path() / "Documents" / "20261214093001-0-2.jpg");
    std::ifstream kept(first);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "first picture");
    EXPECT_EQ(KWUniqueFile::claim(dir.path() / "Documents", "20261214093001-0", ".jpg").filename(),
              "20261214093001-0-3.jpg")
        << "a claimed name is taken even before anything is written to it";
}

TEST(KWUniqueFileTest, ThreadsClaimingTogetherNeverShareAName) {
    TempDir dir;
    std::vector<std::filesystem::path> names(8);
    std::vector<std::thread> threads;
    for (auto& name : names)
        threads.emplace_back([&] { name = KWUniqueFile::claim(dir.path(), "same", ".jpg"); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::set<std::filesystem::path>(names.begin(), names.end()).size(), names.size());
}

TEST(KWUniqueFileTest, AFolderThatCannotBeMadeGivesNoName) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    // The folder path is a plain file, so no folder can be made there and the claim returns an
    // empty path.
    EXPECT_TRUE(KWUniqueFile::claim(dir / "file", "a", ".jpg").empty());
}

} // namespace
