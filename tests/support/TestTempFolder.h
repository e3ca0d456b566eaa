#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

// A temporary folder of the test program's own, made under the system's (TMPDIR, else /tmp) and set as
// TMPDIR for the program and what it starts, so that every test's temporary files land in it. A test
// removes what it makes; what is still there when the program ends makes the program fail, each entry named
// with the test that left it, and the folder goes with everything in it either way.
//
//     TestTempFolder temp(argv[0]);
//     ::testing::UnitTest::GetInstance()->listeners().Append(temp.watcher().release()); // gtest owns it
//     const int status = RUN_ALL_TESTS();
//     return temp.finish(status);
// Thread rules: the test program's main thread.
class TestTempFolder {
public:
    // `program` names the folder (argv[0]).
    explicit TestTempFolder(const std::string& program);
    ~TestTempFolder();
    TestTempFolder(const TestTempFolder&) = delete;
    TestTempFolder& operator=(const TestTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Notes what each test leaves in the folder; it must not outlive this object.
    std::unique_ptr<::testing::TestEventListener> watcher();
    // The program's exit status: `status`, or 1 when something was left behind, said on standard error.
    // Removes the folder.
    int finish(int status);

private:
    class Watcher;
    std::set<std::string> entries() const;

    std::filesystem::path path_;
    std::map<std::string, std::string> leftBy_; // entry name -> the test during which it appeared
};
