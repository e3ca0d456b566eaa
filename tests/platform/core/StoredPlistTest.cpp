#include "platform/core/StoredPlist.h"

#include "platform/core/PlistFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using platform::Json;
using platform::PlistFile;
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

// A file larger than any the app writes is not read (a file of 4 GiB took seconds and gigabytes at every
// launch): it reads as empty and is moved aside by the next write. One at the bound is read.
TEST(StoredPlistTest, AFilePastTheSizeBoundIsNotRead) {
    const auto ofSize = [](std::uint64_t bytes) {
        const std::size_t probe = 100'000;
        const std::uint64_t probed = PlistFile::toBinary({{"t", std::string(probe, 'a')}}).size();
        return PlistFile::toBinary({{"t", std::string(probe + (bytes - probed), 'a')}});
    };
    struct Case {
        const char* name;
        std::uint64_t bytes;
        bool read;
    } cases[] = {
        {"at the bound", StoredPlist::kBounds.bytes, true},
        {"one byte past it", StoredPlist::kBounds.bytes + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "items.plist";
        const std::string bytes = ofSize(c.bytes);
        ASSERT_EQ(bytes.size(), c.bytes);
        writeFile(file, bytes);
        StoredPlist stored(file, "CredentialStore");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(stored.read().contains("t"), c.read);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(stored.foundUnreadable(), !c.read);
        ASSERT_TRUE(stored.write({{"passWord", "pw"}}));
        EXPECT_EQ(std::filesystem::exists(StoredPlist::asideName(file, 1)), !c.read);
    }
}

} // namespace
