// The entry point of every test executable. It is linked in as an object rather than from gtest_main's
// archive, so an executable whose folder has no test yet still has a source and links.
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
