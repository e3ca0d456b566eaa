/*
 * Tests the on-disk feed cache by writing posts through an NRTrendsCache object and reading them
 * back with the static read, sometimes after damaging the file in the test app's Documents folder
 * between calls. setPosts replaces the whole stored list, appendPosts adds after it, and change
 * edits the list in place before writing it. The cases show that each write starts from the
 * object's own list, not from what the file holds. Any unreadable or wrongly shaped file reads as
 * an empty array. A failed write returns false while the list in memory keeps its change.
 */
#include "circle/NRTrendsCache.h"
#include "circle/ArchiveAccessFile.h"
#include "circle/ArchivePath.h"
#include "platform/core/Sandbox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::Json;

// Builds a post of fixed shape in which only the id and the text made from it differ, so two calls
// with the same id give equal Json and whole posts can be compared.
Json post(const char* id) {
    return {
        {"id", id},
        {"userid", 52},
        {"realname", "张老师"},
        {"content", std::string("第") + id + "条"},
        {"time", "2025-12-05 08:05:59"},
        {"type", 10},
        {"supportlist", ""},
        {"supportnum", 0},
        {"files", Json::array({{{"smallurl", "s"}, {"bigurl", "b"}, {"ffid", "301"}, {"filetype", "12"}}})},
        {"comments", Json::array({{{"id", "9"}, {"realname", "小明"}, {"antherrealname", ""}, {"content", "好"}}})}};
}

class NRTrendsCacheTest : public testing::Test {
protected:
    // The path the cache file is expected at: the fixture's home, then Documents, then the class's
    // fileName. Tests overwrite or remove this path directly to damage the cache behind the
    // object's back.
    std::filesystem::path file() const { return app_.home() / "Documents" / NRTrendsCache::fileName; }

    TestApp app_;
};

TEST_F(NRTrendsCacheTest, FileLivesInDocuments) {
    // Checks that the path helper and the sandbox agree on the Documents folder before any write,
    // so the file check below looks where the cache writes.
    EXPECT_EQ(ArchivePath::archivePath("trendsDictArray.plist"),
              app_.context().sandbox().documents() / "trendsDictArray.plist");
    NRTrendsCache cache;
    ASSERT_TRUE(cache.setPosts(Json::array({post("1")})));
    EXPECT_TRUE(std::filesystem::is_regular_file(file()));
}

TEST_F(NRTrendsCacheTest, ReadsBackTheListJustWrittenDictionaryForDictionary) {
    NRTrendsCache cache;
    const Json first = Json::array({post("1"), post("2")});
    ASSERT_TRUE(cache.setPosts(first));
    EXPECT_EQ(NRTrendsCache::read(), first);

    // A first page replaces the whole list; a next page goes after it, without any check for repeats.
    ASSERT_TRUE(cache.setPosts(Json::array({post("3")})));
    EXPECT_EQ(NRTrendsCache::read(), Json::array({post("3")}));
    // The appended page holds post 3 again, and the stored list keeps both copies, giving the
    // three entries that the change below indexes by position.
    ASSERT_TRUE(cache.appendPosts(Json::array({post("4"), post("3")})));
    EXPECT_EQ(NRTrendsCache::read(), Json::array({post("3"), post("4"), post("3")}));
    // After a successful write, the object's list and the file agree.
    EXPECT_EQ(cache.posts(), NRTrendsCache::read());

    // A change made in the list is written whole.
    ASSERT_TRUE(cache.change([](Json& posts) { posts[1]["supportlist"] = "王一"; }));
    EXPECT_EQ(NRTrendsCache::read()[1]["supportlist"], "王一");
    // The size stays 3 because change rewrites the same list rather than adding to it.
    EXPECT_EQ(NRTrendsCache::read().size(), 3u);
}

TEST_F(NRTrendsCacheTest, AnUnreadableCacheReadsAsEmpty) {
    EXPECT_EQ(NRTrendsCache::read(), Json::array()); // no file yet
    // The lower-level loader also reports no result when no file exists yet.
    EXPECT_FALSE(ArchiveAccessFile::UnarchivedArraySuccessFileName(NRTrendsCache::fileName));

    NRTrendsCache cache;
    ASSERT_TRUE(cache.setPosts(Json::array({post("1")})));
    // Keeps the bytes of a real, valid file so that one broken case can be a truncated copy of
    // real output.
    const std::string good = readFile(file());
    const std::pair<const char*, std::string> broken[] = {
        {"garbage", "not a property list"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty file", ""},
        {"a dictionary, not a list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>id</key>"
                                     "<string>1</string></dict></plist>"},
        {"a text, not a list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>1</string></plist>"},
    };
    // Each case overwrites the same file. The label is streamed on failure to name the shape that
    // was not read as empty.
    for (const auto& [what, bytes] : broken) {
        writeFile(file(), bytes);
        EXPECT_EQ(NRTrendsCache::read(), Json::array()) << what;
    }
    // A folder where the file should be.
    std::filesystem::remove(file());
    // A directory at the path makes opening fail in a different way from bad contents, and read
    // still gives an empty array.
    std::filesystem::create_directory(file());
    EXPECT_EQ(NRTrendsCache::read(), Json::array());
}

TEST_F(NRTrendsCacheTest, AnUnreadableCacheNeverCostsTheFeedItsPosts) {
    NRTrendsCache cache;
    ASSERT_TRUE(cache.setPosts(Json::array({post("1"), post("2")})));

    // The file is damaged (or lost) behind the feed's back; the next page and a like still write the posts
    // the feed shows, not what the file reads as.
    writeFile(file(), "damaged");
    // The append still succeeds and writes posts 1 and 2 from memory followed by post 3, although
    // the file held junk.
    ASSERT_TRUE(cache.appendPosts(Json::array({post("3")})));
    EXPECT_EQ(NRTrendsCache::read(), Json::array({post("1"), post("2"), post("3")}));

    std::filesystem::remove(file());
    // With the file gone, the change edits post 1 of the three held in memory and writes all
    // three.
    ASSERT_TRUE(cache.change([](Json& posts) { posts[0]["support"] = "1"; }));
    const Json stored = NRTrendsCache::read();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["support"], "1");
    EXPECT_EQ(stored[2], post("3"));
}

TEST_F(NRTrendsCacheTest, AFailedWriteIsReportedAndKeepsTheList) {
    NRTrendsCache cache;
    ASSERT_TRUE(cache.setPosts(Json::array({post("1")})));
    std::filesystem::remove(file());
    std::filesystem::create_directory(file()); // nothing can be renamed over a folder

    // The write fails and is reported as false, yet the appended post is already in the list in
    // memory, so the size is 2.
    EXPECT_FALSE(cache.appendPosts(Json::array({post("2")})));
    EXPECT_EQ(cache.posts().size(), 2u);

    std::filesystem::remove(file());
    // Once the folder is removed, an empty change just rewrites the held list, which proves that
    // the post from the failed append was kept.
    ASSERT_TRUE(cache.change({}));
    EXPECT_EQ(NRTrendsCache::read(), Json::array({post("1"), post("2")}));
}

TEST_F(NRTrendsCacheTest, AnEmptyPageEmptiesTheListAndTheFile) {
    NRTrendsCache cache;
    ASSERT_TRUE(cache.setPosts(Json::array({post("1")})));
    ASSERT_TRUE(cache.setPosts(Json())); // a reply without "quans"
    // A null Json given to setPosts becomes an empty array, and that empty array is still written
    // as a real file rather than deleting it.
    EXPECT_EQ(cache.posts(), Json::array());
    EXPECT_TRUE(std::filesystem::is_regular_file(file()));
    EXPECT_EQ(ArchiveAccessFile::UnarchivedArraySuccessFileName(NRTrendsCache::fileName), Json::array());

    // A page that is not a list adds nothing.
    ASSERT_TRUE(cache.appendPosts(Json::object({{"id", "1"}})));
    EXPECT_EQ(NRTrendsCache::read(), Json::array());
}

} // namespace
