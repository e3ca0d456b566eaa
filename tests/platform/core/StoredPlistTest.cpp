#include "platform/core/StoredPlist.h"

#include "platform/core/CredentialStore.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Settings.h"
#include "tests/support/BadReplies.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

using platform::CredentialStore;
using platform::Json;
using platform::PlistFile;
using platform::Settings;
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

// The bytes this process has read from files so far (the kernel's count).
std::uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.starts_with("rchar:"))
            return std::stoull(line.substr(6));
    return 0;
}

// A file past 64 MiB is none the app wrote (a login reply of at most 32 MiB takes no more than twice its
// bytes): it is refused by its size before a byte of it is read (a file of gigabytes was read whole first).
// So is a binary one whose trailer claims more objects than the file may hold nodes (the app's writer makes
// one object a node), from its trailer. Each mostly a hole.
TEST(StoredPlistTest, AFileTooLargeToReadIsRefusedUnread) {
    struct Case {
        const char* name;
        std::uint64_t bytes;
    } cases[] = {
        {"one byte past 64 MiB", (std::uint64_t{64} << 20) + 1},
        {"8 MiB of objects, each of a byte", std::uint64_t{8} << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "items.plist";
        writeSparseBinaryPlist(file, c.bytes);
        StoredPlist stored(file, "CredentialStore");
        const std::uint64_t before = bytesReadSoFar();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(stored.read(), Json::object());
        ::testing::internal::GetCapturedStderr();
        EXPECT_LT(bytesReadSoFar() - before, std::uint64_t{1} << 20);
        EXPECT_TRUE(stored.foundUnreadable());
    }
}

// A file whose tree holds more nodes than the bound (250,000: libplist spends as much on an empty text as on
// a key; a reply of 7,000,000 empty texts, 63 MB within the size bound, took 15 s and 1.4 GB to read at
// every launch) is unreadable, and said, as the settings and as the credential store's items, binary or XML.
// One at the bound is read. The file: the dictionary, its key, the list and the texts.
TEST(StoredPlistTest, AFileOfMoreNodesThanTheBoundIsUnreadable) {
    const std::uint64_t atTheBound = 250'000 - 3;
    const auto xmlOfTrues = [](std::uint64_t n) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>padding</key><array>" +
               repeated("<true/>", int(n)) + "</array></dict></plist>\n";
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool settings; // else the credential store's items
        bool read;
    } cases[] = {
        {"settings of empty texts at the bound", binaryPlistOfEmptyTexts("padding", atTheBound), true, true},
        {"settings of one text more", binaryPlistOfEmptyTexts("padding", atTheBound + 1), true, false},
        {"items of empty texts at the bound", binaryPlistOfEmptyTexts("padding", atTheBound), false, true},
        {"items of one text more", binaryPlistOfEmptyTexts("padding", atTheBound + 1), false, false},
        {"legacy XML settings of trues at the bound", xmlOfTrues(atTheBound), true, true},
        {"legacy XML settings of one true more", xmlOfTrues(atTheBound + 1), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / (c.settings ? "harbor-quill.plist" : "items.plist");
        writeFile(file, c.bytes);
        ::testing::internal::CaptureStderr();
        if (c.settings) {
            Settings settings(file);
            EXPECT_EQ(settings.value("padding").size(), c.read ? atTheBound : 0);
        } else {
            EXPECT_FALSE(CredentialStore(dir.path()).get("padding"));
        }
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find(std::string(c.settings ? "Settings: " : "CredentialStore: ") + file.string() +
                               " cannot be read") != std::string::npos,
                  !c.read)
            << console;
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

// A write cut short leaves its temporary file (".<name>.XXXXXX", as large as the file was to be): the next
// write removes it, and only such regular files of the file's own: a name that is not quite one, another
// file's, a link of such a name (and what it points to) and a folder of one are left as they are.
TEST(StoredPlistTest, AWriteRemovesWhatWritesCutShortLeft) {
    TempDir dir;
    const auto file = dir / "harbor-quill.plist";
    StoredPlist stored(file, "Settings");
    ASSERT_TRUE(stored.write({{"userID", "1001"}}));
    const std::vector<std::string> leftovers = {".harbor-quill.plist.a1B2c3", ".harbor-quill.plist.ZZZZZZ",
                                                ".harbor-quill.plist.000000"};
    for (const auto& name : leftovers)
        writeFile(dir / name, "bplist00 half of a file");
    const std::vector<std::string> kept = {
        ".harbor-quill.plist.a1B2c",       ".harbor-quill.plist.a1B2c3d",
        ".harbor-quill.plist.a1-2c3",      "harbor-quill.plist.a1B2c3",
        ".harbor-quill.plist.a1B2c3.part", ".items.plist.a1B2c3",
        ".harbor-quill.plistXa1B2c3",      "target",
    };
    for (const auto& name : kept)
        writeFile(dir / name, "not a leftover");
    std::filesystem::create_symlink(dir / "target", dir / ".harbor-quill.plist.LinkTo");
    std::filesystem::create_directory(dir / ".harbor-quill.plist.Folder");
    writeFile(dir / ".harbor-quill.plist.Folder" / "inside", "kept");

    ASSERT_TRUE(stored.write({{"userID", "1002"}}));
    for (const auto& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
    for (const auto& name : kept)
        EXPECT_EQ(readFile(dir / name), "not a leftover") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ".harbor-quill.plist.LinkTo"));
    EXPECT_EQ(readFile(dir / ".harbor-quill.plist.Folder" / "inside"), "kept");
    EXPECT_EQ(stored.read(), Json({{"userID", "1002"}}));
}

// A write the file-size limit cuts short (its signal ends the process, as it does by default) leaves its
// temporary file; the next write removes it.
TEST(StoredPlistDeathTest, WhatAWriteCutShortByTheFileSizeLimitLeftIsGoneAfterTheNextWrite) {
    // Forked: the child writes into this test's folder, not one of its own.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDir dir;
    const auto file = dir / "harbor-quill.plist";
    StoredPlist stored(file, "Settings");
    ASSERT_TRUE(stored.write({{"userID", "1001"}}));
    const auto entries = [&dir] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100'000;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            stored.write({{"userID", "1001"}, {"UserDic", {{"sign", std::string(1'000'000, 'x')}}}});
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    GTEST_FLAG_SET(death_test_style, style);
    const auto cutShort = entries();
    ASSERT_EQ(cutShort.size(), 2u) << "the file and what the write cut short left";
    ASSERT_TRUE(cutShort[0].starts_with(".harbor-quill.plist.")) << cutShort[0];
    EXPECT_EQ(std::filesystem::file_size(dir / cutShort[0]), 100'000u);

    ASSERT_TRUE(stored.write({{"userID", "1002"}}));
    EXPECT_EQ(entries(), std::vector<std::string>{"harbor-quill.plist"});
    EXPECT_EQ(stored.read(), Json({{"userID", "1002"}}));
}

} // namespace
