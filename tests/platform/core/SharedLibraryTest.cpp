#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using platform::SharedLibrary;

TEST(SharedLibrary, FindsAFunctionOfTheLibraryItOpens) {
    SharedLibrary libc("libc.so.6");
    auto* length = libc.function<std::size_t(const char*)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    // Looked up again after the library is open.
    EXPECT_EQ(libc.function<std::size_t(const char*)>("strlen"), length);
}

// A library or symbol that is not there ends the process with its name, where the loader would have ended
// it at start-up: never a null function called later.
TEST(SharedLibraryDeathTest, AMissingLibraryOrSymbolEndsTheProcessNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SharedLibrary("libhq-no-such-library.so.9").symbol("anything"),
                 "cannot load libhq-no-such-library.so.9");
    SharedLibrary libc("libc.so.6");
    EXPECT_DEATH(libc.symbol("hq_no_such_symbol"), "cannot find hq_no_such_symbol in libc.so.6");
}

} // namespace
