#include "platform/core/StoredPlist.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using platform::Json;
using platform::StoredPlist;

namespace {

// What the file would not be read back with is not written, for any owner: the file keeps what it had, and
// the console says so.
TEST(StoredPlistTest, WhatWouldNotBeReadBackIsNotWritten) {
    TempDir dir;
    StoredPlist stored(dir / "items.plist", "CredentialStore");
    ASSERT_TRUE(stored.write({{"passWord", "pw"}}));
    Json items = Json::object();
    for (int i = 0; i < 10'000; ++i)
        items["item" + std::to_string(i)] = "x";
    ASSERT_TRUE(stored.write(items)) << "at the bound";
    EXPECT_EQ(stored.read(), items);
    items["one more"] = "x";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(stored.write(items));
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("CredentialStore: " + (dir / "items.plist").string() + " is left as it was"),
              std::string::npos)
        << console;
    items.erase("one more");
    EXPECT_EQ(stored.read(), items);
}

} // namespace
