#include "services/KWChunkedUploader.h"

#include "ServicesFixture.h"
#include "tests/support/FakeFileService.h"

#include "platform/core/Config.h"
#include "platform/core/Crypto.h"

#include <cstdio>
#include <fstream>
#include <thread>

// Test-only access to the uploader's steps, to send chosen blocks of a file.
class KWChunkedUploaderTestApi {
public:
    explicit KWChunkedUploaderTestApi(KWChunkedUploader& uploader) : uploader_(uploader) {}
    void setWholeFileDigest(std::string md5) { uploader_.fileMd5_ = std::move(md5); }
    bool initFile(KWFileEntity& entity) { return uploader_.initFile(entity); }
    bool uploadFile(KWFileEntity& entity, std::int32_t blockIndex) { return uploader_.uploadFile(entity, blockIndex); }

private:
    KWChunkedUploader& uploader_;
};

namespace {

using platform::Json;

const std::string kSigningKey = "k3yForTests0042Z";

class ChunkedUploaderTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        service_ = std::make_unique<FakeFileService>(kSigningKey); // the real block size
        context().config().set("fileServiceBase", service_->base());
        context().config().set("uploadSigningKey", kSigningKey);
    }
    void TearDown() override {
        ServicesFixture::TearDown();
        service_.reset();
    }

    std::unique_ptr<FakeFileService> service_;
};

TEST_F(ChunkedUploaderTest, SettingsAreTheAppsServiceKeyAndClock) {
    const auto settings = KWChunkedUploader::Settings::ofApp(context());
    EXPECT_EQ(settings.serviceBase, service_->base());
    EXPECT_EQ(settings.signingKey, kSigningKey);
    EXPECT_EQ(settings.requestTimeOutSeconds, 10);
    EXPECT_EQ(settings.blockTimeOutSeconds, 600);
    EXPECT_EQ(settings.blockSize, KWChunkedUploader::kBlockSize);
    EXPECT_EQ(settings.clock, context().clockPtr());
}

// The blocks of a sparse file of more than 4 GiB that lie across and past 2^32 go through the uploader's
// own block path: the size from the file system, the block's range, its digest read from the file, and the
// file part read from that range as it is sent. The service checks each block's length and MD5.
TEST_F(ChunkedUploaderTest, BlocksAcrossAndPastFourGibibytesAreReadHashedAndSentFromTheirOffsets) {
    constexpr std::uint64_t B = KWChunkedUploader::kBlockSize;
    constexpr std::uint64_t fourGiB = std::uint64_t{1} << 32;
    constexpr std::uint64_t size = 410 * B + 5; // block 409 crosses 4 GiB, block 410 starts past it
    const auto path = context().sandbox().documents() / "huge.mp4";
    {
        std::ofstream out(path, std::ios::binary);
        const auto put = [&](std::uint64_t at, std::string_view bytes) {
            out.seekp(static_cast<std::streamoff>(at));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        };
        put(409 * B - 1, "x"); // the byte before block 409: not part of it
        put(fourGiB - 1, "a");
        put(fourGiB, "b");
        put(410 * B - 1, "c");
        put(410 * B, "tail!");
    }
    std::string block409(B, '\0');
    block409[fourGiB - 1 - 409 * B] = 'a';
    block409[fourGiB - 409 * B] = 'b';
    block409[B - 1] = 'c';

    auto entity = KWFileEntity::initFile(path.string());
    entity->setFileType("mp4");
    ASSERT_EQ(entity->fileSize(), static_cast<std::int64_t>(size));
    KWChunkedUploader uploader(KWChunkedUploader::Settings::ofApp(context()));
    KWChunkedUploaderTestApi api(uploader);
    // The whole-file digest would read 4 GiB; only the service's merge checks it, and no merge is made.
    api.setWholeFileDigest(platform::crypto::md5Hex("not the whole file"));
    bool opened = false, sent409 = false, sent410 = false;
    std::thread([&] {
        opened = api.initFile(*entity);
        sent409 = opened && api.uploadFile(*entity, 409);
        sent410 = sent409 && api.uploadFile(*entity, 410);
    }).join();

    ASSERT_TRUE(opened);
    EXPECT_EQ(entity->blockCount(), 411);
    EXPECT_TRUE(sent409);
    EXPECT_TRUE(sent410);
    const auto rejections = service_->rejections();
    EXPECT_TRUE(rejections.empty()) << rejections.front();
    const auto blocks = service_->server().requests("/block/bput");
    ASSERT_EQ(blocks.size(), 2u);
    const struct {
        const char* index;
        std::string bytes;
    } expected[] = {{"409", block409}, {"410", "tail!"}};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(expected[i].index);
        const auto* part = blocks[i].part("FileData");
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->content.size(), expected[i].bytes.size());
        EXPECT_EQ(platform::crypto::md5Hex(part->content), platform::crypto::md5Hex(expected[i].bytes));
        const auto policy = platform::crypto::base64Decode(blocks[i].field("Policy"));
        ASSERT_TRUE(policy);
        const Json object = Json::parse(*policy);
        EXPECT_EQ(object["BlockIndex"], expected[i].index);
        EXPECT_EQ(object["BlockHash"], platform::crypto::md5Hex(expected[i].bytes));
    }
    EXPECT_EQ(entity->fileSize(), static_cast<std::int64_t>(size));
}

} // namespace
