#include "ui/KWDocumentsFile.h"
#include "media/KWRecordingListViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Sandbox.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(KWDocumentsFileTest, ServerAddressesGivePlainNamesOrTheirDigest) {
    const struct {
        const char* url;
        const char* name; // empty: the MD5 of the address, with `extension`
        const char* extension;
    } cases[] = {
        {"http://h/answers/a1.mp3", "a1.mp3", ""},
        {"http://h/answers/a1.mp3?x=1#f", "a1.mp3", ""},
        {"http://h/answers/..", "", ""},
        {"http://h/answers/", "", ""},
        {"http://h", "", ""},
        {"http://h/answers/.hidden.mp3", "", ".mp3"},
        {"http://h/a/harborQuill.db", "", ".db"},
        {"http://h/a/trendsDictArray.plist", "", ".plist"},
        {"http://h/a/..%2F..%2Fx.mp3", "", ".mp3"}, // begins with a dot
        {"http://h/a\\..\\x.mp3", "", ".mp3"},
    };
    for (const auto& c : cases) {
        const std::string expected = *c.name ? std::string(c.name) : platform::crypto::md5Hex(c.url) + c.extension;
        EXPECT_EQ(KWDocumentsFile::localNameForUrl(c.url), expected) << c.url;
    }
}

TEST(KWDocumentsFileTest, OnlyRegularFilesInsideDocumentsAreRemoved) {
    TestApp app;
    const auto documents = app.context().sandbox().documents();
    auto touch = [](const std::filesystem::path& p) { std::ofstream(p) << "x"; };
    touch(documents / "a.mp3");
    touch(app.home() / "outside.mp3");
    touch(documents / "harborQuill.db");
    std::filesystem::create_directory(documents / "folder");
    std::filesystem::create_symlink(app.home() / "outside.mp3", documents / "link.mp3");

    EXPECT_TRUE(KWDocumentsFile::removeIfOwned(documents / "a.mp3"));
    EXPECT_FALSE(std::filesystem::exists(documents / "a.mp3"));
    EXPECT_FALSE(KWDocumentsFile::removeIfOwned(app.home() / "outside.mp3"));
    EXPECT_FALSE(KWDocumentsFile::removeIfOwned(documents / ".." / "outside.mp3"));
    EXPECT_FALSE(KWDocumentsFile::removeIfOwned(documents / "harborQuill.db"));
    EXPECT_FALSE(KWDocumentsFile::removeIfOwned(documents / "folder"));
    EXPECT_FALSE(KWDocumentsFile::removeIfOwned(documents / "link.mp3"));
    EXPECT_TRUE(std::filesystem::exists(app.home() / "outside.mp3"));
    EXPECT_TRUE(std::filesystem::exists(documents / "harborQuill.db"));
    EXPECT_TRUE(std::filesystem::is_directory(documents / "folder"));
}

TEST(KWRecordingListTextTest, TimesAndSizes) {
    EXPECT_EQ(KWRecordingListViewController::timeText("202512060805591234.mp3"), "2025-12-06 08:05:591234");
    for (const char* shortName : {"", "a", "abc", "abcd", "2025", "2025120", "x.mp3"})
        EXPECT_NO_THROW(KWRecordingListViewController::timeText(shortName)) << shortName;
    EXPECT_EQ(KWRecordingListViewController::timeText("abc"), "");
    const std::pair<long long, const char*> sizes[] = {{0, "0B"},           {1023, "1023B"},  {1024, "1KB"},
                                                       {1048575, "1023KB"}, {1048576, "1MB"}, {1073741823, "1023MB"},
                                                       {1073741824, "1GB"}, {-1, "0B"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(KWRecordingListViewController::sizeText(bytes), text) << bytes;
}

} // namespace
