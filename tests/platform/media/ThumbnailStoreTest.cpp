// The photo library's thumbnails: made once for a file while it is unchanged, whoever asks, and bounded by
// count and bytes.
#include "platform/media/ThumbnailStore.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace platform;

namespace {

// Tests a thumbnail cache that calls the caller's maker only when it holds nothing for a file as
// it now stands, judged by its name, modification time and size. The fixture writes files into a
// temporary directory, sets their modification times to the nanosecond, and counts each maker call
// per file name in `makes`, so each test reads caching from those counts. Empty results are kept
// for files that exist, but not for missing ones. Eviction drops the least lately asked for, once
// over a count or a byte limit.
class ThumbnailStoreTest : public ::testing::Test {
protected:
    // Rewrites the whole file, so new content of another length changes its size.
    std::filesystem::path file(const std::string& name, const std::string& content = "picture") {
        const auto path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static void setTime(const std::filesystem::path& path, time_t seconds, long nanoseconds = 0) {
        // UTIME_OMIT leaves the access time alone; only the modification time is set, down to
        // nanoseconds.
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // Asks the store for the file's thumbnail, counting what is made for each file.
    std::shared_ptr<Image> ask(ThumbnailStore& store, const std::filesystem::path& path,
                               std::shared_ptr<Image> made = Image::fromColor(Color::red())) {
        // Counts by file name alone, so counts carry across stores until `makes` is cleared.
        return store.thumbnail(path, [&] {
            ++makes[path.filename().string()];
            return made;
        });
    }

    TempDir dir;
    std::map<std::string, int> makes;
};

TEST_F(ThumbnailStoreTest, AFileIsMadeOnceWhileItIsUnchangedAndAgainOnceItChanges) {
    ThumbnailStore store;
    const auto a = file("a.png");
    setTime(a, 1600000000, 5);
    const auto first = ask(store, a);
    EXPECT_EQ(ask(store, a), first) << "kept";
    EXPECT_EQ(makes["a.png"], 1);

    // Written anew in place: the same size at another time, another size at the same time.
    setTime(a, 1600000000, 6);
    // One nanosecond later at the same size (1600000000 s + 5 ns to + 6 ns) is enough to make it
    // again.
    EXPECT_NE(ask(store, a), first);
    EXPECT_EQ(makes["a.png"], 2);
    file("a.png", "another picture");
    // The time is put back to what it was, so only the size, 7 bytes to 15, tells the change.
    setTime(a, 1600000000, 6);
    ask(store, a);
    ask(store, a);
    EXPECT_EQ(makes["a.png"], 3);

    // The same content under another name is another file.
    const auto b = file("b.png", "another picture");
    setTime(b, 1600000000, 6);
    ask(store, b);
    EXPECT_EQ(makes["b.png"], 1);
}

TEST_F(ThumbnailStoreTest, AFileThatGivesNoThumbnailIsNotReadAgainButAMissingOneIsNotKept) {
    ThumbnailStore store;
    const auto refused = file("bomb.png");
    // An empty thumbnail for an existing file is kept, so the maker runs once.
    EXPECT_FALSE(ask(store, refused, nullptr));
    EXPECT_FALSE(ask(store, refused, nullptr));
    EXPECT_EQ(makes["bomb.png"], 1);

    const auto missing = dir.path() / "gone.png";
    EXPECT_FALSE(ask(store, missing, nullptr));
    EXPECT_FALSE(ask(store, missing, nullptr));
    // A missing file has no time or size to key on, so each ask makes again.
    EXPECT_EQ(makes["gone.png"], 2) << "nothing to know it by";
    // Only the refused file is held.
    EXPECT_EQ(store.size(), 1u);
}

TEST_F(ThumbnailStoreTest, AFileChangedWhileItsThumbnailIsMadeIsNotKept) {
    ThumbnailStore store;
    const auto a = file("a.png");
    setTime(a, 1600000000);
    store.thumbnail(a, [&] {
        ++makes["a.png"];
        // Rewritten from inside the maker: 12 bytes where the store saw 7, so what is made is
        // handed out but not kept.
        file("a.png", "half written");
        return Image::fromColor(Color::red());
    });
    EXPECT_EQ(store.size(), 0u);
    ask(store, a);
    EXPECT_EQ(makes["a.png"], 2);
}

// The least lately asked for go first, once more than the count or the bytes are held.
TEST_F(ThumbnailStoreTest, KeepsTheLatestAskedForWithinItsCountAndBytes) {
    const auto picture = [](double side) {
        return Image::fromData(ImageCodec::pngData(*Image::fromColor(Color::blue(), {side, side})));
    };
    const auto small = picture(4);
    const auto large = picture(64);
    ASSERT_TRUE(small && large);
    // The store's bytes are the encoded data's sizes, as summed by bytes().
    const std::size_t smallBytes = small->data()->size();
    const std::size_t largeBytes = large->data()->size();
    ASSERT_GT(largeBytes, smallBytes);

    ThumbnailStore byCount(2, 1 << 20);
    const auto a = file("a.png"), b = file("b.png"), c = file("c.png");
    ask(byCount, a, small);
    ask(byCount, b, small);
    // Asking for a again leaves b the least lately asked for, so c evicts b.
    ask(byCount, a, small);
    ask(byCount, c, small);
    EXPECT_EQ(byCount.size(), 2u);
    EXPECT_EQ(byCount.bytes(), 2 * smallBytes);
    ask(byCount, a, small);
    ask(byCount, c, small);
    EXPECT_EQ(makes["a.png"], 1) << "asked for lately: kept";
    EXPECT_EQ(makes["c.png"], 1);
    ask(byCount, b, small);
    EXPECT_EQ(makes["b.png"], 2) << "the least lately asked for went";

    makes.clear();
    // Room for exactly one large and one small; adding c evicts a, the least lately asked for.
    ThumbnailStore byBytes(100, largeBytes + smallBytes);
    ask(byBytes, a, small);
    ask(byBytes, b, large);
    EXPECT_EQ(byBytes.size(), 2u);
    ask(byBytes, c, small);
    EXPECT_EQ(byBytes.size(), 2u) << "three would be past the bytes";
    EXPECT_EQ(byBytes.bytes(), largeBytes + smallBytes);
    ask(byBytes, b, large);
    ask(byBytes, c, small);
    EXPECT_EQ(makes["b.png"], 1);
    ask(byBytes, a, small);
    EXPECT_EQ(makes["a.png"], 2);

    // One thumbnail past the bytes alone is handed out, not kept.
    ThumbnailStore tiny(100, smallBytes);
    // The very same image comes back, although it is not held.
    EXPECT_EQ(ask(tiny, a, large), large);
    EXPECT_EQ(tiny.size(), 0u);
    EXPECT_EQ(tiny.bytes(), 0u);
}

} // namespace
