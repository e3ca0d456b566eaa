#include "media/KWAudioTool.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/media/SoundScreenFixture.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TempDir.h"
#include "ui/KWAnswerTimeLabel.h"

#include <atomic>
#include <fstream>

namespace {

using namespace platform;

// Stands in for the answer card's own time label until the homework detail has one.
class StandInTimeLabel : public Label, public KWAnswerTimeLabel {
public:
    void setTime(int seconds) override { total = seconds, running = true; }
    void start() override { running = true; }
    void pause() override { running = false; }
    void stop() override { running = false, stopped = true; }
    int total = -1;
    bool running = false;
    bool stopped = false;
};

// A card: the time label (tag 1024) and, one level down, the picture that animates.
struct Card {
    Card() {
        label->setTag(KWAnswerTimeLabel::kTag);
        card->addSubview(label);
        card->addSubview(holder);
        holder->addSubview(picture);
        picture->setAnimationImages({Image::named("a"), Image::named("b")});
    }
    std::shared_ptr<View> card = std::make_shared<View>();
    std::shared_ptr<View> holder = std::make_shared<View>();
    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>();
    std::shared_ptr<StandInTimeLabel> label = std::make_shared<StandInTimeLabel>();
};

class KWAudioToolTest : public SoundScreenFixture {
protected:
    std::string mp3Bytes() {
        const auto path = makeMp3(2.0, "made.mp3");
        std::string bytes = readFile(path);
        std::filesystem::remove(path);
        return bytes;
    }
    FakeServer server;
    std::shared_ptr<KWAudioTool> tool = KWAudioTool::create();
};

TEST_F(KWAudioToolTest, AFailedDownloadIsFetchedAgainOnTheNextTap) {
    const std::string bytes = mp3Bytes();
    std::atomic<int> asked = 0; // counted on the server's threads
    server.on("/answers/a1.mp3", [&](const FakeServer::Request&) {
        return ++asked == 1 ? FakeServer::fault(FakeServer::Fault::DropConnection)
                            : FakeServer::text(bytes, "audio/mpeg");
    });
    const std::string url = server.base() + "/answers/a1.mp3";
    Card card;
    tool->setUserId(url, card.picture);
    ASSERT_TRUE(app.runUntil([&] { return !tool->isDownloading(); }));
    EXPECT_FALSE(card.picture->isAnimating());
    tool->setUserId(url, card.picture);
    ASSERT_TRUE(app.runUntil([&] { return !tool->isDownloading(); }));
    EXPECT_EQ(asked, 2);
    driver.advance(KWAudioTool::kPlayDelay);
    ASSERT_TRUE(tool->audioPlayer());
    EXPECT_TRUE(tool->audioPlayer()->isPlaying());
    EXPECT_TRUE(card.picture->isAnimating());
    EXPECT_EQ(card.label->total, 2);
    EXPECT_EQ(tool->url(), documents() / "a1.mp3");

    // The answers reload: playback goes on on the new card.
    Card reloaded;
    tool->rebindToCard(reloaded.picture);
    EXPECT_FALSE(card.picture->isAnimating());
    EXPECT_TRUE(reloaded.picture->isAnimating());
    EXPECT_TRUE(reloaded.label->running);
    driver.advance(2.5);
    EXPECT_FALSE(reloaded.picture->isAnimating());
    EXPECT_TRUE(reloaded.label->stopped);

    // Going away removes the local copy.
    tool.reset();
    EXPECT_FALSE(std::filesystem::exists(documents() / "a1.mp3"));
}

TEST_F(KWAudioToolTest, AnErrorPageIsNeverKeptAsTheRecording) {
    // Nothing at this address: the server answers 404 with a page of its own.
    Card card;
    tool->setUserId(server.base() + "/answers/gone.mp3", card.picture);
    ASSERT_TRUE(app.runUntil([&] { return !tool->isDownloading(); }));
    driver.advance(0.5);
    EXPECT_FALSE(std::filesystem::exists(documents() / "gone.mp3"));
    EXPECT_FALSE(std::filesystem::exists(documents() / "gone.mp3.part"));
    EXPECT_FALSE(tool->audioPlayer());
    EXPECT_EQ(tool->mp3url1(), "") << "forgotten: the next tap asks again";
}

TEST_F(KWAudioToolTest, AnAddressNamingTheAppsOwnFileNeverTouchesIt) {
    const std::string bytes = mp3Bytes();
    server.on("/a/harborQuill.db", FakeServer::text(bytes, "audio/mpeg"));
    const auto store = documents() / "harborQuill.db";
    ASSERT_TRUE(std::filesystem::exists(store));
    const auto before = std::filesystem::file_size(store);
    Card card;
    tool->setUserId(server.base() + "/a/harborQuill.db", card.picture);
    ASSERT_TRUE(app.runUntil([&] { return !tool->isDownloading(); }));
    EXPECT_NE(tool->url(), store);
    tool.reset();
    ASSERT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(std::filesystem::file_size(store), before);
}

// A long answer plays from its file: one far larger than the memory the tool may take still plays for its
// length. The bulk is a tag before the sound.
TEST_F(KWAudioToolTest, ALongAnswerPlaysFromItsFileNotFromMemory) {
    const std::string bytes = mp3Bytes();
    audio_test::writeBehindLargeTag(documents() / "long.mp3",
                                    std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                    200 << 20);
    Card card;
    {
        audio_test::ScopedDataLimit limit(64 << 20);
        tool->setUserId(server.base() + "/answers/long.mp3", card.picture);
    }
    ASSERT_TRUE(tool->audioPlayer());
    EXPECT_TRUE(tool->audioPlayer()->isPlaying());
    EXPECT_EQ(card.label->total, 2);
    driver.advance(2.0);
    EXPECT_TRUE(card.label->stopped);
}

// An answer whose address ends in the name of one of the user's own recordings plays that file, and the
// tool going away leaves it: only what the tool itself downloaded is removed.
TEST_F(KWAudioToolTest, ARecordingOfTheUsersOwnIsPlayedButNeverRemoved) {
    const auto mine = makeMp3(2.0, "20251201101010.mp3");
    const std::string before = readFile(mine);
    Card card;
    tool->setUserId(server.base() + "/answers/20251201101010.mp3", card.picture);
    EXPECT_FALSE(tool->isDownloading());
    ASSERT_TRUE(tool->audioPlayer());
    EXPECT_TRUE(tool->localFiles().empty());
    tool.reset();
    EXPECT_EQ(readFile(mine), before);
}

// A link planted at the part file a download is written through: the answer is not kept, and nothing is
// written through the link.
TEST_F(KWAudioToolTest, ADownloadNeverWritesThroughALinkAtItsPartFile) {
    server.on("/answers/a2.mp3", FakeServer::text(mp3Bytes(), "audio/mpeg"));
    const auto outside = app.context().sandbox().home() / "outside.txt";
    std::ofstream(outside) << "a system file";
    std::filesystem::create_symlink(outside, documents() / "a2.mp3.part");
    Card card;
    tool->setUserId(server.base() + "/answers/a2.mp3", card.picture);
    ASSERT_TRUE(app.runUntil([&] { return !tool->isDownloading(); }));
    driver.advance(KWAudioTool::kPlayDelay);
    EXPECT_EQ(readFile(outside), "a system file");
    EXPECT_FALSE(std::filesystem::exists(documents() / "a2.mp3"));
    EXPECT_FALSE(tool->audioPlayer());
}

} // namespace
