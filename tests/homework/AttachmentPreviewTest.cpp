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
#include "platform/ui/ScrollView.h"
#include "platform/ui/TimerLabel.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyVideo.h"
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

    // The picture lies over the whole view, fitted; each pinch scales it further, without a bound either way.
    auto picture = preview->imageView();
    EXPECT_EQ(picture->frame(), preview->view()->bounds());
    EXPECT_EQ(picture->contentMode(), platform::ContentMode::ScaleAspectFit);
    ASSERT_TRUE(picture->simulatePinch(4));
    EXPECT_EQ(picture->transform(), platform::AffineTransform::scale(4, 4));
    ASSERT_TRUE(picture->simulatePinch(3));
    EXPECT_EQ(picture->transform(), platform::AffineTransform::scale(12, 12));
    ASSERT_TRUE(picture->simulatePinch(0.001));
    EXPECT_NEAR(picture->transform().a, 0.012, 1e-9);
    ASSERT_TRUE(preview->bigScroll());
    EXPECT_TRUE(preview->bigScroll()->isPagingEnabled());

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
    EXPECT_EQ(readFile(preview->filePath()), mp3);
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
    h.server().on("/files/v1.mp4", FakeServer::text(readFile(movie), "video/mp4"));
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

// A video answer is no reply to hold in memory: one larger than any reply the app takes is streamed to its
// file and plays.
TEST_F(AttachmentPreviewTest, AVideoLargerThanAReplyInMemoryIsDownloadedToItsFile) {
    const auto movie = h.app().context().sandbox().tmp() / "clip.mp4";
    std::filesystem::create_directories(movie.parent_path());
    ASSERT_EQ(writeTinyVideo(movie), "");
    std::string bytes = readFile(movie);
    bytes.resize(TestApp::kMaxReplyBytes + 1024 * 1024, '\0'); // what follows the movie is never read
    h.server().setCompresses(false);
    h.server().on("/files/big.mp4", FakeServer::text(bytes, "video/mp4"));
    auto preview = openAnswer(AppHarness::User::Student, "23", url("/files/big.mp4"));
    ASSERT_TRUE(preview);
    EXPECT_FALSE(h.screen().isShowing("加载失败"));
    ASSERT_TRUE(preview->moviePlayer());
    EXPECT_EQ(preview->moviePlayer()->playbackState(), State::Playing);
    EXPECT_EQ(std::filesystem::file_size(documents() / "big.mp4"), bytes.size());
    EXPECT_TRUE(readFile(documents() / "big.mp4") == bytes);
    EXPECT_FALSE(std::filesystem::exists(documents() / "big.mp4.part"));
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
    // A local path is kept as it is inside the app's folders and refused outside them.
    const auto inside = documents() / "clip.mp4";
    PomavDetailPreviewViewController local;
    local.setMp3Path(inside.string());
    EXPECT_EQ(local.filePath(), inside);
    PomavDetailPreviewViewController foreign;
    foreign.setMp3Path("/var/x/clip.mp4");
    EXPECT_EQ(foreign.filePath(), "");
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

// A review message names the homework, its publisher and the review: the preview finds the viewer's
// answer that carries the review among the homework's answers and shows it.
TEST_F(AttachmentPreviewTest, AReviewMessageShowsTheReviewedAnswerOfTheViewer) {
    auto png = [](double width, double height) {
        const auto bytes =
            platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {width, height}));
        return FakeServer::text(std::string(bytes.begin(), bytes.end()), "image/png");
    };
    h.server().on("/files/mine-reviewed.png", png(7, 3));
    h.server().on("/files/mine-newer.png", png(5, 5));
    h.server().on("/files/classmate.png", png(9, 9));
    answerAnswers(Json::array({
        answer("f1", "s2", "一年级1班", {{"bigurl", url("/files/classmate.png")}, {"comment", "读得很好"}}),
        answer("f2", kStudent, "一年级1班",
               {{"bigurl", url("/files/mine-newer.png")}, {"time", "2015-03-07 10:00:00"}}),
        answer("f3", kStudent, "一年级1班",
               {{"bigurl", url("/files/mine-reviewed.png")}, {"comment", "读得很好"}, {"time", "2015-03-06 10:00:00"}}),
    }));
    auto preview = openByName({{"taskType", "21"}, {"taskId", "77"}, {"userUid", kTeacher}, {"comment", "读得很好"}});
    ASSERT_TRUE(preview);
    ASSERT_EQ(h.server().requestCount(kAnswers), 1u);
    const auto asked = *h.server().lastRequest(kAnswers);
    EXPECT_EQ(asked.form,
              (FakeServer::Fields{{"userID", kStudent}, {"TaskID", "77"}, {"Sign", "1"}, {"TaskUserID", kTeacher}}));
    ASSERT_TRUE(preview->imageView());
    ASSERT_TRUE(h.app().runUntil([&] { return preview->imageView()->image() != nullptr; }));
    EXPECT_EQ(preview->imageView()->image()->pixelSize(), (platform::Size{7, 3}));
    EXPECT_FALSE(preview->failureLabel());
    EXPECT_FALSE(h.screen().isShowing("加载失败"));
    EXPECT_EQ(h.server().requestCount("/files/classmate.png"), 0u);
}

// Which answer a review is about, when the review's text does not single one out.
TEST_F(AttachmentPreviewTest, AReviewWithoutAMatchingTextFallsBackToTheNewestReviewedThenTheNewestAnswer) {
    const std::string me = "s1";
    auto file = [&](const char* id, const char* user, const char* time, const char* comment) {
        return answer(id, user, "一年级1班",
                      {{"time", time}, {"comment", comment}, {"bigurl", std::string("u/") + id}});
    };
    struct Case {
        const char* what;
        Json usertasks;
        const char* review;
        const char* chosen; // "" none
    };
    const Case cases[] = {
        {"the review's text wins over a newer review",
         Json::array({file("a", "s1", "2015-03-07 08:00:00", "好"), file("b", "s1", "2015-03-06 08:00:00", "很好")}),
         "很好", "u/b"},
        {"no text matches: the newest reviewed answer",
         Json::array({file("a", "s1", "2015-03-05 08:00:00", "好"), file("b", "s1", "2015-03-08 08:00:00", ""),
                      file("c", "s1", "2015-03-06 08:00:00", "不错")}),
         "别的", "u/c"},
        {"nothing reviewed: the newest own answer",
         Json::array({file("a", "s1", "2015-03-05 08:00:00", ""), file("b", "s1", "2015-03-06 08:00:00", "")}), "好",
         "u/b"},
        {"a classmate's answer with the same review is not the viewer's",
         Json::array({file("a", "s2", "2015-03-09 08:00:00", "好"), file("b", "s1", "2015-03-01 08:00:00", "")}), "好",
         "u/b"},
        {"no own answer", Json::array({file("a", "s2", "2015-03-09 08:00:00", "好")}), "好", ""},
        {"an own answer without an address is passed over",
         Json::array({answer("a", "s1", "一年级1班", {{"comment", "好"}, {"bigurl", ""}}),
                      file("b", "s1", "2015-03-01 08:00:00", "")}),
         "好", "u/b"},
        {"no list", Json(), "好", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PomavDetailPreviewViewController::reviewedAnswerUrl(c.usertasks, me, c.review), c.chosen) << c.what;
}

TEST_F(AttachmentPreviewTest, AReviewWhoseAnswerCannotBeFoundSaysLoadFailed) {
    struct Case {
        const char* what;
        FakeServer::Reply reply;
    };
    const Case cases[] = {
        {"no own answer",
         FakeServer::json({{"state", "1"}, {"usertasks", Json::array({answer("f1", "s2", "一年级1班")})}})},
        {"not JSON", FakeServer::text("<html>", "text/html")},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection)},
    };
    ASSERT_TRUE(h.loginAs(AppHarness::User::Student));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerAnswers(c.reply);
        ASSERT_TRUE(h.screen().open("PomavDetailPreviewViewController",
                                    {{"taskType", "22"}, {"taskId", "77"}, {"userUid", kTeacher}}));
        settleDownload();
        auto preview = topAs<PomavDetailPreviewViewController>();
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->failureLabel());
        EXPECT_TRUE(h.screen().isShowing("加载失败"));
        ASSERT_TRUE(h.screen().tapBack());
    }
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
