// A test program of its own for the temporary-folder check of every test program (TestTempFolder, through
// TestMain): cmake/HqTempFolderCheck.cmake runs one of these tests at a time and checks what the program
// did about it. Never run among the test suites: LeavesAFileBehind fails its program on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The temporary folder every test of a program works in: the program's own, named after it, under the
// folder TMPDIR named when the program started (the check's).
std::filesystem::path programFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir ? std::filesystem::path(tmpdir) : std::filesystem::path();
}

TEST(TempFolderProbe, LeavesNothing) {
    const auto folder = programFolder();
    EXPECT_TRUE(folder.filename().string().starts_with("hq-tests-hq_temp_folder_probe-")) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(std::filesystem::temp_directory_path(), folder);
    // Printed for the check, which expects it inside the folder it gave the program.
    std::cout << "program folder: " << folder.string() << std::endl;
    // Made and removed again: nothing left.
    const auto file = std::filesystem::temp_directory_path() / "made-and-removed";
    std::ofstream(file) << "x";
    std::filesystem::remove(file);
}

TEST(TempFolderProbe, LeavesAFileBehind) {
    std::ofstream(std::filesystem::temp_directory_path() / "left-behind") << "x";
}

} // namespace
