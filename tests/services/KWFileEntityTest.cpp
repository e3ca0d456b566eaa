/*
 * Checks how KWFileEntity is built from a path, a file address, raw data or an image, and how a
 * list of entities becomes the JSON text a request carries. Each test writes its files into the
 * fixture's sandbox documents folder. Where a name depends on time, the test sets the fixture
 * clock first. Building from a path or address reads at most a size and a name and keeps no bytes;
 * only setFileData and initFileWithImage leave data in the entity. filesList drops every entry
 * that has no file key.
 */
#include "services/KWFileEntity.h"

#include "ServicesFixture.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace {

class KWFileEntityTest : public ServicesFixture {
protected:
    // Writes the bytes into the sandbox documents folder and returns the path as text, for tests
    // that need a real file on disk.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const auto path = context().sandbox().documents() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(KWFileEntityTest, InitWithPathReadsNothingAndHasNoName) {
    const auto path = writeFile("r.mp3", "0123456789");
    // initWithPath keeps the path but neither reads the size nor takes a name from it.
    auto entity = KWFileEntity::initWithPath(path);
    EXPECT_EQ(entity->filepath(), path);
    EXPECT_EQ(entity->fileSize(), 0);
    EXPECT_FALSE(entity->fileData());

    // Each read of an unnamed entity makes a new seventeen-digit name on the app's clock.
    clock().set(1'700'000'000.123);
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = entity->filename();
        ASSERT_EQ(name.size(), 17u) << name;
        // 1'700'000'000.123 seconds is 1700000000123 milliseconds, thirteen digits; the four
        // digits after them are zero-padded and their value is at most 1023, which makes seventeen
        // in all.
        EXPECT_TRUE(name.starts_with("1700000000123")) << name;
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) << name;
        EXPECT_LE(std::stoi(name.substr(13)), 1023);
        names.insert(name);
    }
    // More than one distinct name over forty reads shows that the last four digits change from
    // read to read.
    EXPECT_GT(names.size(), 1u);
    // Once a name is set, it is returned instead of a generated one.
    entity->setFilename("named.mp3");
    EXPECT_EQ(entity->filename(), "named.mp3");
}

TEST_F(KWFileEntityTest, InitFileTakesNameAndSizeWithoutHoldingTheBytes) {
    const auto path = writeFile("photo 1.jpg", std::string(1000, 'x'));
    // Each case gives the text passed to initFile, the size it should report and the name it
    // should take. A percent-encoded file address decodes %20 to a space, and a localhost host is
    // accepted. A missing file, an http address or a file address on another host gives size 0 but
    // still a name from the last path component.
    struct Case {
        std::string text;
        std::int64_t size;
        std::string name;
    } cases[] = {
        {path, 1000, "photo 1.jpg"},
        {"file://" + (context().sandbox().documents() / "photo%201.jpg").string(), 1000, "photo 1.jpg"},
        {"file://localhost" + path, 1000, "photo 1.jpg"},
        {(context().sandbox().documents() / "missing.jpg").string(), 0, "missing.jpg"},
        {"http://127.0.0.1:9/remote.jpg", 0, "remote.jpg"},
        {"file://otherhost/etc/hostname", 0, "hostname"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto entity = KWFileEntity::initFile(c.text);
        // The text is kept as the path exactly as given, even when it is a file address.
        EXPECT_EQ(entity->filepath(), c.text);
        EXPECT_EQ(entity->fileSize(), c.size);
        EXPECT_EQ(entity->filename(), c.name);
        // Only the size is read; the bytes stay on disk.
        EXPECT_FALSE(entity->fileData());
    }
}

TEST_F(KWFileEntityTest, LocalPathRefusesRemoteAddresses) {
    // A plain path comes back as it is. The file scheme is matched without regard to case, %2B
    // decodes to +, and a lone % that starts no escape is left in place.
    EXPECT_EQ(KWFileEntity::localPath("/a/b.mp3"), "/a/b.mp3");
    EXPECT_EQ(KWFileEntity::localPath("FILE:///a/b%2Bc.mp3"), "/a/b+c.mp3");
    EXPECT_EQ(KWFileEntity::localPath("file:///a/100%"), "/a/100%");
    // Any other scheme, a file address naming a host, and a file address with no path all give no
    // local path.
    for (const char* remote : {"http://h/x", "https://h/x", "ftp://h/x", "file://h/x", "file://"})
        EXPECT_FALSE(KWFileEntity::localPath(remote)) << remote;
}

TEST_F(KWFileEntityTest, SettingDataSetsTheSize) {
    KWFileEntity entity;
    entity.setFileData(std::string(10, '\0'));
    EXPECT_EQ(entity.fileSize(), 10);
    // Empty data still counts as data: fileData() stays set while the size drops to 0.
    entity.setFileData(std::string());
    EXPECT_EQ(entity.fileSize(), 0);
    EXPECT_TRUE(entity.fileData());
}

TEST_F(KWFileEntityTest, FilesListSkipsFailedFilesAndKeepsOrder) {
    auto make = [](std::string key, std::string type, std::int64_t size, std::string name) {
        auto e = std::make_shared<KWFileEntity>();
        e->setFileKey(std::move(key));
        e->setFileType(std::move(type));
        e->setFileSize(size);
        e->setFilename(std::move(name));
        return e;
    };
    // The entity with an empty key and the null pointer are the two that filesList must drop,
    // which leaves three in their original order.
    const std::vector<std::shared_ptr<KWFileEntity>> entities = {
        make("k1", "jpg", 5'000'000'000, "a.jpg"), make("", "mp3", 10, "failed.mp3"), nullptr,
        make("k3", "png", 0, "c.png"), make("k4", "mp4", 7, "d.mp4")};
    const std::string text = KWFileEntity::filesList(entities, [](const KWFileEntity& e) {
        // The callback supplies each member's name and type code; filesList adds the key, the size
        // and the extension itself.
        return KWFileEntity::FilesMember{e.filename(), KWFileEntity::fileTypeCode(e.fileType())};
    });
    const auto list = platform::Json::parse(text);
    ASSERT_EQ(list.size(), 3u);
    // The size of five billion is above 32 bits, and it is written as decimal text like every
    // other value in the object.
    EXPECT_EQ(list[0], (platform::Json{{"filename", "a.jpg"},
                                       {"filekey", "k1"},
                                       {"filesize", "5000000000"},
                                       {"fileextension", "jpg"},
                                       {"filetype", "21"}}));
    // jpg and png both map to type code "21", and mp4 maps to "23".
    EXPECT_EQ(list[1]["filetype"], "21");
    EXPECT_EQ(list[1]["fileextension"], "png");
    EXPECT_EQ(list[2]["filetype"], "23");
    EXPECT_EQ(text.find(' '), std::string::npos); // compact text

    EXPECT_EQ(KWFileEntity::fileTypeCode("mp3"), "22");
    // mp3 is "22", and an empty extension falls to "23".
    EXPECT_EQ(KWFileEntity::fileTypeCode(""), "23");
    // An empty list gives "[]" without calling the callback, so a null callback is accepted.
    EXPECT_EQ(KWFileEntity::filesList({}, nullptr), "[]");
}

TEST_F(KWFileEntityTest, InitFileWithImageHoldsTheJpegUnderATimeName) {
    clock().set(1'700'000'000.123);
    // A 3 by 2 image at scale 2 is 6 by 4 pixels, and the decoded JPEG must keep that size.
    const auto picture = platform::Image::fromColor(platform::Color::fromHex(0x3366cc), {3, 2}, 2);
    auto entity = KWFileEntity::initFileWithImage(picture);

    ASSERT_TRUE(entity->fileData());
    const std::string& bytes = *entity->fileData();
    // The held bytes must equal a JPEG encoding of the same image at quality 0.75.
    EXPECT_EQ(bytes, [&] {
        const auto jpeg = platform::ImageCodec::jpegData(*picture, 0.75);
        return std::string(jpeg.begin(), jpeg.end());
    }());
    EXPECT_EQ(entity->fileSize(), static_cast<std::int64_t>(bytes.size()));
    const platform::Image::Bytes raw(bytes.begin(), bytes.end());
    EXPECT_EQ(platform::Image::sniff(raw.data(), raw.size()).value_or(std::pair{platform::Size{}, ""}).second, "jpeg");
    EXPECT_EQ(platform::ImageCodec::decodedPixelSize(raw), (platform::Size{6, 4}));

    // Local time to the microsecond field, a number below 1000 without leading zeros, ".jpg"; the path is
    // the same name and the extension is left to the caller.
    const std::string name = entity->filename();
    // The pattern is 4+2+2+2+2+2+6 characters, so the stamp is twenty long. The number between it
    // and ".jpg" must be one to three digits, with no leading zero unless it is "0".
    const std::string stamp = platform::DateFormatter::format("yyyyMMddHHmmssSSSSSS", 1'700'000'000.123);
    ASSERT_EQ(stamp.size(), 20u);
    EXPECT_TRUE(name.starts_with(stamp)) << name;
    ASSERT_TRUE(name.ends_with(".jpg")) << name;
    const std::string number = name.substr(stamp.size(), name.size() - stamp.size() - 4);
    EXPECT_TRUE(number.size() >= 1 && number.size() <= 3 && (number == "0" || number[0] != '0')) << name;
    EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) << name;
    EXPECT_EQ(entity->filename(), name);
    EXPECT_EQ(entity->filepath(), name);
    EXPECT_EQ(entity->fileType(), "");

    // A null image gives an entity with no data, size 0 and an empty path.
    auto none = KWFileEntity::initFileWithImage(nullptr);
    EXPECT_FALSE(none->fileData());
    EXPECT_EQ(none->fileSize(), 0);
    EXPECT_EQ(none->filepath(), "");
}

} // namespace
