#include "homework/AttachmentView.h"
#include "homework/HomeworkScreens.h"
#include "homework/PomavDetailPreviewViewController.h"
#include "platform/core/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TimerLabel.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/TinyVideo.h"
#include "ui/GVZoomScrollView.h"
#include "ui/KWDocumentsFile.h"

#include <fstream>
#include <iterator>

namespace {

using platform::Json;
using State = platform::MoviePlayerController::PlaybackState;

// Silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz): `frames` of 1152 samples each.
std::string silentMp3(int frames) {
    std::string frame(417, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x64);
    std::string out;
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The attachment preview as the homework detail opens it for an answer, against the fake server that holds
// the answer's file; and as other openers (the publish screen, a message) open it by name.
class AttachmentPreviewTest : public DetailScreen {
protected:
    // Opens the detail of a homework of `kind` and taps its file at `address`: a picture answer, or a recording
    // or video attachment (recorded answers play in their card, picture attachments in the photo viewer).
    std::shared_ptr<PomavDetailPreviewViewController> openAnswer(AppHarness::User user, const std::string& kind,
                                                                 const std::string& address) {
        const bool picture = kind == "21";
        const Json attachment = {{"id", "a1"}, {"filetype", kind}, {"smallurl", ""}, {"bigurl", address}};
        answerDetail(detailReply(task(kind), picture ? Json::array() : Json::array({attachment})));
        answerAnswers(picture ? Json::array({answer("f1", "s2", "一年级1班", {{"bigurl", address}})}) : Json::array());
        if (!open(user, kind))
            return nullptr;
        registerHomeworkScreens(*KWScreenRegistry::shareInstance());
        if (!tapFile(picture))
            return nullptr;
        settleDownload();
        return topAs<PomavDetailPreviewViewController>();
    }
    bool tapFile(bool picture) {
        if (picture)
            return shownCards().size() == 1 && h.screen().tap(shownCards()[0]->typeView());
        for (const auto& view : detail()->strip()->subviews())
            if (auto thumbnail = std::dynamic_pointer_cast<AttachmentView>(view))
                return h.screen().tap(thumbnail->imv());
        return false;
    }
    std::shared_ptr<PomavDetailPreviewViewController> openByName(const Json& properties) {
        if (!h.loginAs(AppHarness::User::Student))
            return nullptr;
        if (!h.screen().open("PomavDetailPreviewViewController", properties))
            return nullptr;
        settleDownload();
        return topAs<PomavDetailPreviewViewController>();
    }
    void settleDownload() {
        h.app().runUntil([&] {
            auto preview = topAs<PomavDetailPreviewViewController>();
            return !preview || !preview->isDownloading();
        });
        h.screen().runUntilIdle();
    }
    std::string url(const std::string& path) { return h.server().base() + path; }
    std::filesystem::path documents() { return h.app().context().sandbox().documents(); }
    std::size_t downloads(const std::string& path) { return h.server().requestCount(path); }
};

TEST_F(AttachmentPreviewTest, ATeachersPictureZoomsAndIsSavedToTheAlbum) {
    const auto png = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {40, 30}));
    h.server().on("/files/a.png", FakeServer::text(std::string(png.begin(), png.end()), "image/png"));
    auto preview = openAnswer(AppHarness::User::Teacher, "21", url("/files/a.png"));
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->imageView());
    EXPECT_EQ(preview->taskType(), "21");
    EXPECT_TRUE(preview->isSave());
    ASSERT_TRUE(h.app().runUntil([&] { return preview->imageView()->image() != nullptr; }));
    EXPECT_EQ(preview->imageView()->image()->pixelSize(), (platform::Size{40, 30}));

    // The picture zooms within the zoom view's bounds.
    auto zoom = preview->zoomView();
    ASSERT_TRUE(zoom->simulatePinch(4));
    EXPECT_LE(zoom->zoomScale(), GVZoomScrollView::kMaximumScale);
    EXPECT_GT(zoom->zoomScale(), zoom->minimumScale());

    const auto before = platform::PhotoAlbum::shared()->assets().size();
    ASSERT_TRUE(h.screen().tap("保存")) << h.screen().lastError();
    h.screen().runUntilIdle();
    EXPECT_EQ(h.screen().hudText(), "保存成功");
    EXPECT_EQ(platform::PhotoAlbum::shared()->assets().size(), before + 1);
    h.screen().advance(0.6);
    EXPECT_EQ(h.screen().hudText(), "");
}

TEST_F(AttachmentPreviewTest, AStudentsPictureHasNoSaveButton) {
    const auto png = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {4, 3}));
    h.server().on("/files/a.png", FakeServer::text(std::string(png.begin(), png.end()), "image/png"));
    auto preview = openAnswer(AppHarness::User::Student, "21", url("/files/a.png"));
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isSave());
    EXPECT_FALSE(h.screen().isShowing("保存"));
}

TEST_F(AttachmentPreviewTest, ARemoteRecordingIsDownloadedOnceThenPlaysWithACountDown) {
    const std::string mp3 = silentMp3(80); // about 2.1 seconds
    h.server().on("/files/r1.mp3", FakeServer::text(mp3, "audio/mpeg"));
    auto preview = openAnswer(AppHarness::User::Student, "22", url("/files/r1.mp3"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(downloads("/files/r1.mp3"), 1u);
    EXPECT_EQ(preview->filePath(), documents() / "r1.mp3");
    EXPECT_EQ(fileText(preview->filePath()), mp3);
    EXPECT_FALSE(std::filesystem::exists(documents() / "r1.mp3.part"));
    EXPECT_EQ(h.screen().hudText(), "") << "the download's HUD is gone";
    EXPECT_TRUE(preview->navigationController()->isNavigationBarHidden());

    ASSERT_TRUE(h.screen().tap(preview->btn()));
    ASSERT_TRUE(preview->audioPlayer());
    EXPECT_TRUE(preview->audioPlayer()->isPlaying());
    EXPECT_EQ(preview->btn()->currentImage()->name(), "暂停");
    EXPECT_EQ(preview->timeLabel()->text(), "00:00:02");
    h.screen().advance(1.2);
    EXPECT_EQ(preview->timeLabel()->text(), "00:00:00") << preview->timeLabel()->text();
    // Pausing stops the count-down where it is.
    ASSERT_TRUE(h.screen().tap(preview->btn()));
    EXPECT_FALSE(preview->audioPlayer()->isPlaying());
    EXPECT_EQ(preview->btn()->currentImage()->name(), "播放_1");
    ASSERT_TRUE(h.screen().tap(preview->btn()));
    h.screen().advance(2);
    EXPECT_EQ(preview->btn()->currentImage()->name(), "播放") << "played to the end";

    // Back shows the navigation bar again; the second opening finds the kept file.
    ASSERT_TRUE(h.screen().tap(preview->view()->subviews().at(0)));
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    ASSERT_TRUE(tapFile(false));
    settleDownload();
    EXPECT_EQ(downloads("/files/r1.mp3"), 1u);
}

TEST_F(AttachmentPreviewTest, AMissingFileKeepsNothingAndSaysItFailed) {
    // No such file on the server: 404, with a page that must not be kept as the recording.
    auto preview = openAnswer(AppHarness::User::Student, "22", url("/files/gone.mp3"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(downloads("/files/gone.mp3"), 1u);
    EXPECT_FALSE(std::filesystem::exists(documents() / "gone.mp3"));
    EXPECT_FALSE(std::filesystem::exists(documents() / "gone.mp3.part"));
    EXPECT_EQ(h.screen().hudText(), "加载失败");
    h.screen().advance(3);
    ASSERT_TRUE(h.screen().tap(preview->btn())) << h.screen().lastError();
    EXPECT_FALSE(preview->audioPlayer()) << "nothing to play";
}

TEST_F(AttachmentPreviewTest, AVideoIsDownloadedAndPlaysAtOnce) {
    const auto movie = h.app().context().sandbox().tmp() / "clip.mp4";
    std::filesystem::create_directories(movie.parent_path());
    ASSERT_EQ(writeTinyVideo(movie), "");
    h.server().on("/files/v1.mp4", FakeServer::text(fileText(movie), "video/mp4"));
    auto preview = openAnswer(AppHarness::User::Student, "23", url("/files/v1.mp4"));
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->moviePlayer());
    EXPECT_EQ(preview->moviePlayer()->file(), documents() / "v1.mp4");
    EXPECT_EQ(preview->moviePlayer()->playbackState(), State::Playing);
    EXPECT_TRUE(h.screen().isOnScreen(*preview->moviePlayer()->view()));
    // Leaving stops it.
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(preview->moviePlayer()->playbackState(), State::Stopped);
}

TEST_F(AttachmentPreviewTest, AddressesAreRemoteByHttpOrHttpsAndNamedByThePlainNameRule) {
    struct Case {
        std::string address;
        std::filesystem::path local; // relative: in Documents
    };
    const std::string md5Named = KWDocumentsFile::localNameForUrl("https://files.example/a/..");
    const Case cases[] = {
        {"http://files.example/a/r1.mp3", "r1.mp3"},
        {"https://files.example/a/r2.mp3", "r2.mp3"},
        {"HTTPS://files.example/a/r3.mp3", "r3.mp3"},
        {"https://files.example/a/..", md5Named},
    };
    for (const auto& c : cases) {
        PomavDetailPreviewViewController preview;
        preview.setMp3Path(c.address);
        EXPECT_EQ(preview.filePath(), documents() / c.local) << c.address;
    }
    PomavDetailPreviewViewController local;
    local.setMp3Path("/var/x/clip.mp4");
    EXPECT_EQ(local.filePath(), "/var/x/clip.mp4");
}

TEST_F(AttachmentPreviewTest, AKeptHttpsRecordingPlaysWithoutADownload) {
    std::ofstream(documents() / "kept.mp3", std::ios::binary) << silentMp3(40);
    auto preview = openByName({{"taskType", "22"}, {"mp3Path", "https://127.0.0.1:1/files/kept.mp3"}});
    ASSERT_TRUE(preview);
    EXPECT_EQ(h.screen().hudText(), "");
    ASSERT_TRUE(h.screen().tap(preview->btn()));
    ASSERT_TRUE(preview->audioPlayer());
    EXPECT_TRUE(preview->audioPlayer()->isPlaying());
}

TEST_F(AttachmentPreviewTest, ALocalVideoOfThePublishScreenPlaysWithoutADownload) {
    const auto movie = documents() / "20261214093001.mp4";
    ASSERT_EQ(writeTinyVideo(movie), "");
    auto preview = openByName({{"taskType", "23"}, {"mp3Path", movie.string()}});
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->moviePlayer());
    EXPECT_EQ(preview->moviePlayer()->playbackState(), State::Playing);
}

TEST_F(AttachmentPreviewTest, WithoutAnAddressTheRecordsBigurlShowsElseLoadFailed) {
    const auto png = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {6, 5}));
    h.server().on("/files/big.png", FakeServer::text(std::string(png.begin(), png.end()), "image/png"));
    auto preview =
        openByName({{"taskType", "21"}, {"taskId", "3011"}, {"userUid", "2002"}, {"bigurl", url("/files/big.png")}});
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->imageView());
    ASSERT_TRUE(h.app().runUntil([&] { return preview->imageView()->image() != nullptr; }));
    EXPECT_FALSE(preview->failureLabel());

    ASSERT_TRUE(h.screen().tapBack());
    ASSERT_TRUE(h.screen().open("PomavDetailPreviewViewController", {{"taskType", "22"}, {"taskId", "3011"}}));
    auto bare = topAs<PomavDetailPreviewViewController>();
    ASSERT_TRUE(bare);
    ASSERT_TRUE(bare->failureLabel());
    EXPECT_TRUE(h.screen().isShowing("加载失败"));
    EXPECT_EQ(h.server().requestCount("/files/big.png"), 1u);
}

// A picture answer whose "bigurl" is a local path or file address, as a reply may hold: only a file inside
// the app's own folders is shown (and can be saved to the album); anything that leads elsewhere shows
// nothing and saves nothing.
struct LocalBigurl {
    const char* name;
    bool shown;
};

class AttachmentLocalPathTest : public AttachmentPreviewTest, public ::testing::WithParamInterface<LocalBigurl> {
protected:
    // The case's address for a picture kept in the home and one in a folder beside it.
    std::string address(const std::filesystem::path& inside, const std::filesystem::path& outside) const {
        const std::string name = GetParam().name;
        if (name == "InsideTheHome")
            return inside.string();
        if (name == "InsideAsAFileAddress")
            return "file://" + inside.string();
        if (name == "Outside")
            return outside.string();
        if (name == "OutsideAsAFileAddress")
            return "file://" + outside.string();
        if (name == "ClimbingOutOfDocuments")
            return (inside.parent_path() / ".." / ".." / outside.parent_path().filename() / outside.filename())
                .string();
        return (inside.parent_path() / "link.png").string(); // a link inside Documents to the outside
    }
};

TEST_P(AttachmentLocalPathTest, IsShownOnlyInsideTheAppsFolders) {
    const auto png = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {8, 6}));
    const std::string bytes(png.begin(), png.end());
    // Beside the home, in a folder of its own.
    const auto outsideFolder = h.app().context().sandbox().home().parent_path() /
                               (h.app().context().sandbox().home().filename().string() + "-outside");
    std::filesystem::create_directories(outsideFolder);
    const auto outside = outsideFolder / "secret.png";
    const auto inside = documents() / "mine.png";
    std::ofstream(outside, std::ios::binary) << bytes;
    std::ofstream(inside, std::ios::binary) << bytes;
    std::filesystem::create_symlink(outside, documents() / "link.png");

    auto preview = openAnswer(AppHarness::User::Teacher, "21", address(inside, outside));
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->imageView());
    h.screen().runUntilIdle();
    EXPECT_EQ(preview->imageView()->image() != nullptr, GetParam().shown);

    const auto before = platform::PhotoAlbum::shared()->assets().size();
    ASSERT_TRUE(h.screen().tap("保存")) << h.screen().lastError();
    h.screen().runUntilIdle();
    EXPECT_EQ(h.screen().hudText(), GetParam().shown ? "保存成功" : "保存失败");
    EXPECT_EQ(platform::PhotoAlbum::shared()->assets().size(), before + (GetParam().shown ? 1 : 0));
    std::error_code ec;
    std::filesystem::remove_all(outsideFolder, ec);
}

INSTANTIATE_TEST_SUITE_P(Bigurl, AttachmentLocalPathTest,
                         ::testing::Values(LocalBigurl{"InsideTheHome", true},
                                           LocalBigurl{"InsideAsAFileAddress", true}, LocalBigurl{"Outside", false},
                                           LocalBigurl{"OutsideAsAFileAddress", false},
                                           LocalBigurl{"ClimbingOutOfDocuments", false},
                                           LocalBigurl{"ALinkOutOfDocuments", false}),
                         [](const ::testing::TestParamInfo<LocalBigurl>& info) { return info.param.name; });

} // namespace
