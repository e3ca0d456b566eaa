#include "platform/core/StoredPlist.h"

#include "platform/core/PlistFile.h"
#include "tests/support/BadReplies.h"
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

// A binary file whose tree, shared objects copied, holds more nodes than the app's writer puts in its bytes
// is none the app wrote: libplist would build every copy (100 MB of "true" referenced a byte each, 12 GB).
// The same list as the app writes it is read.
TEST(StoredPlistTest, ABinaryFileSharingOneObjectManyTimesIsNotRead) {
    const int n = 100'000;
    // {"t": [true, true, ...]}: objects 0 the dictionary, 1 its key, 2 the array, 3 the one true.
    std::string array = "\xAF\x12" + std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    for (int i = 0; i < n; ++i)
        array += std::string("\x00\x03", 2);
    const std::string shared = binaryPlist({std::string("\xD1\x00\x01\x00\x02", 5), "\x51t", array, "\x09"});
    const Json value = {{"t", std::vector<Json>(n, true)}};
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    } cases[] = {
        {"one true shared 100,000 times", shared, false},
        {"as the app writes it", PlistFile::toBinary(value), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PlistFile::fromData(c.bytes), value) << "a plist any reader takes";
        TempDir dir;
        writeFile(dir / "items.plist", c.bytes);
        StoredPlist stored(dir / "items.plist", "CredentialStore");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(stored.read() == value, c.read);
        ::testing::internal::GetCapturedStderr();
    }
}

} // namespace
