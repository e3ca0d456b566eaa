// The entry point of every test executable. It is linked in as an object rather than from gtest_main's
// archive, so an executable whose folder has no test yet still has a source and links.
#include "tests/support/TestTempFolder.h"

#include <gmock/gmock.h>

#include <string_view>

int main(int argc, char** argv) {
    // A death test's child, started anew, works in its parent's folder and dies before it could clean up.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
    ::testing::InitGoogleMock(&argc, argv);
    if (deathTestChild)
        return RUN_ALL_TESTS();
    TestTempFolder temp(argv[0]);
    ::testing::UnitTest::GetInstance()->listeners().Append(temp.watcher().release()); // gtest owns it
    return temp.finish(RUN_ALL_TESTS());
}
