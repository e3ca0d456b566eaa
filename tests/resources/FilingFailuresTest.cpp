// What goes wrong while filing: refused, unreadable and failed uploads, a file that is gone, a slow link,
// the network check, and the cloud-disk address of unusual names.
#include "tests/resources/FilingFixture.h"

#include "platform/core/Config.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertView.h"
#include "resources/KWCloudDiskRequest.h"

#include <optional>
#include <string>

namespace {

using namespace platform;

class FilingFailuresTest : public FilingFixture {
protected:
    std::string alertText() const {
        auto alert = AlertView::topAlert();
        return alert ? alert->message() : std::string();
    }
};

// Each answer that does not file the recording: the screen stays, the recording stays unfiled, and the
// same button files it once the handler takes it.
TEST_F(FilingFailuresTest, AnUploadThatIsNotAcceptedFilesNothingAndCanBeRepeated) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        std::optional<std::string> alert; // none when the HUD says it instead
        const char* hud;
    };
    const Case cases[] = {
        {"refused", FakeServer::json({{"state", "0"}, {"msg", "空间已满"}}), "空间已满", ""},
        // "Accepted" with no id filed nothing: it is told as a failed upload, never with the server's text.
        {"accepted without an id",
         FakeServer::json({{"state", "1"}, {"id", ""}, {"url", "http://x/1.mp3"}, {"msg", "上传成功"}}), "文件上传失败",
         ""},
        {"id missing", FakeServer::json({{"state", "1"}, {"url", "http://x/1.mp3"}, {"msg", ""}}), "文件上传失败", ""},
        // A reply that cannot be read gives no "msg": the alert has no words.
        {"not JSON", FakeServer::fault(FakeServer::Fault::NotJson), "", ""},
        {"server error", FakeServer::fault(FakeServer::Fault::Http500NotJson), "", ""},
        {"dropped connection", FakeServer::fault(FakeServer::Fault::DropConnection), std::nullopt, "与服务器中断连接"},
    };
    const std::string mp3 = recordingAtUnits();
    auto chooser = top();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        disk.answerFor(nameOf(mp3), c.reply);
        ASSERT_TRUE(upload());
        EXPECT_EQ(top(), chooser);
        EXPECT_EQ(AlertView::topAlert() != nullptr, c.alert.has_value());
        EXPECT_EQ(alertText(), c.alert.value_or(""));
        if (*c.hud) {
            EXPECT_EQ(screen().hudText(), c.hud);
        }
        if (auto alert = AlertView::topAlert()) {
            ASSERT_TRUE(alert->tapButton("确定"));
        }
        screen().advance(3);
        EXPECT_NE(recordings().front().audioState, "1");
        EXPECT_EQ(recordings().front().fid, "");
    }
    EXPECT_EQ(AppHarness::analyticsEventCount("sczy"), 0);
    EXPECT_TRUE(disk.stored().empty());

    disk.answerNormally(nameOf(mp3));
    ASSERT_TRUE(upload());
    EXPECT_EQ(top(), second());
    EXPECT_EQ(recordings().front().fid, "CD1");
}

TEST_F(FilingFailuresTest, ARecordingThatIsGoneIsNotSent) {
    const std::string mp3 = recordingAtUnits();
    auto chooser = top();
    ASSERT_TRUE(std::filesystem::remove(mp3));
    ASSERT_TRUE(upload());
    EXPECT_EQ(screen().hudText(), KWchooseCourseCatologViewController::kDisconnectedText);
    EXPECT_TRUE(disk.requests().empty());
    EXPECT_EQ(top(), chooser);
}

// A picture that gives no file to send (one that cannot be read, such as a PNG past what any camera makes, or
// one whose saved file is gone by the upload) is named and left out, and the others are filed; with none
// left, nothing is sent and the screen stays.
TEST_F(FilingFailuresTest, APictureLeftOutIsNamedAndTheOthersAreFiled) {
    writePngBomb(h.app().context().sandbox().media() / PhotoAlbum::kSavedPhotos / "BOMB_0001.png", 30000);
    PhotoAlbum::shared()->notifyChange();
    const struct {
        const char* name;
        std::vector<const char*> picked;
        bool secondGone; // the second picture's saved file is removed before the upload
        const char* leftOut;
        int filed; // the picture filed, by its place in `picked`; -1 for none
    } cases[] = {
        {"cannot be read", {"BOMB_0001.png", "IMG_0002.jpg"}, false, "BOMB_0001.png", 1},
        {"gone", {"IMG_0001.jpg", "IMG_0003.jpg"}, true, "IMG_0003.jpg", 0},
        {"none left", {"BOMB_0001.png"}, false, "BOMB_0001.png", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = photosAtUnits(c.picked);
        ASSERT_EQ(saved.size(), c.picked.size());
        if (c.secondGone) {
            ASSERT_TRUE(std::filesystem::remove(saved[1]));
        }
        auto chooser = top();
        const std::size_t sentBefore = disk.requests().size();
        const std::size_t rowsBefore = filedRows("image").size();
        ASSERT_TRUE(upload());
        EXPECT_EQ(alertText(), std::string("图片 ") + c.leftOut + " 无法读取，已略过");
        if (c.filed < 0) {
            screen().advance(3);
            screen().runUntilIdle();
            EXPECT_EQ(disk.requests().size(), sentBefore) << "nothing is sent";
            EXPECT_EQ(top(), chooser);
            EXPECT_EQ(screen().hudText(), "");
        } else {
            ASSERT_TRUE(h.app().runUntil([&] {
                screen().advance(0.25);
                return top() != chooser;
            }));
            const auto sent = disk.requests();
            ASSERT_EQ(sent.size(), sentBefore + 1);
            EXPECT_EQ(sent.back().queryValue("Name"), nameOf(saved[std::size_t(c.filed)]));
            const auto rows = filedRows("image");
            ASSERT_EQ(rows.size(), rowsBefore + 1);
            EXPECT_EQ(rows.front().sourceurl, saved[std::size_t(c.filed)]);
            EXPECT_EQ(disk.storedNamed(nameOf(saved[std::size_t(c.filed)]))->id, rows.front().fid);
        }
        ASSERT_TRUE(AlertView::topAlert()->tapButton("好的"));
    }
}

// Reached with nothing to file (no recording, video or picture came along): nothing is sent, and the
// upload's HUD, which covers the whole screen, goes.
TEST_F(FilingFailuresTest, WithNothingToFileTheUploadEndsAndItsHudGoes) {
    ASSERT_TRUE(screen().open("KWchooseCourseViewController"));
    ASSERT_TRUE(chooseUnit(kEdition, kSpring));
    auto chooser = top();
    ASSERT_TRUE(screen().tap(KWchooseCourseCatologViewController::kUploadTitle));
    EXPECT_EQ(screen().hudText(), KWchooseCourseCatologViewController::kUploadingText);
    screen().advance(3);
    screen().runUntilIdle();
    EXPECT_EQ(screen().hudText(), "");
    EXPECT_FALSE(AlertView::topAlert());
    EXPECT_TRUE(disk.requests().empty());
    EXPECT_EQ(top(), chooser);
}

TEST_F(FilingFailuresTest, ARefusedPictureGetsNoRowWhileTheOthersAreFiled) {
    const auto saved = photosAtUnits();
    ASSERT_EQ(saved.size(), 3u);
    disk.answerFor(nameOf(saved[1]), FakeServer::json({{"state", "0"}, {"msg", "图片不合格"}}));
    ASSERT_TRUE(upload());
    ASSERT_TRUE(h.app().runUntil([&] { return disk.requests().size() == 3 && screen().hudText().empty(); }));
    screen().runUntilIdle();
    EXPECT_EQ(alertText(), "图片不合格");
    const auto rows = filedRows("image");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_NE(row.sourceurl, saved[1]);
        EXPECT_EQ(disk.storedNamed(row.time)->id, row.fid);
    }
}

TEST_F(FilingFailuresTest, AFailedPictureStopsTheRestAndTheScreenStays) {
    const auto saved = photosAtUnits();
    ASSERT_EQ(saved.size(), 3u);
    auto chooser = top();
    for (const auto& path : saved)
        disk.answerFor(nameOf(path), FakeServer::fault(FakeServer::Fault::DropConnection));
    ASSERT_TRUE(upload());
    screen().runUntilIdle();
    EXPECT_EQ(screen().hudText(), "与服务器中断连接");
    EXPECT_EQ(top(), chooser);
    EXPECT_TRUE(filedRows("image").empty());
    EXPECT_FALSE(AlertView::topAlert());
}

// The clock runs on far past both time-outs while the handler takes its time: the upload is not given up
// (the only limit is the HTTP client's, on bytes that stop moving).
TEST_F(FilingFailuresTest, ASlowUploadIsNotCutOffByTheClock) {
    const std::string mp3 = recordingAtUnits();
    disk.setDelay(1.0);
    ASSERT_TRUE(screen().tap(KWchooseCourseCatologViewController::kUploadTitle));
    screen().advance(1);
    ASSERT_TRUE(disk.server().waitForRequests(1));
    for (int i = 0; i < 30; ++i)
        screen().advance(10);
    EXPECT_EQ(recordings().front().fid, "");
    ASSERT_TRUE(h.app().runUntil([&] { return top() == second(); }));
    EXPECT_EQ(recordings().front().fid, "CD1");
}

TEST_F(FilingFailuresTest, TheNetworkCheckAsksOnACellularLinkAndStopsWithoutOne) {
    const std::string mp3 = recordingAtUnits();
    auto chooser = top();

    h.app().context().config().set("network", "none");
    ASSERT_TRUE(screen().tap(KWchooseCourseCatologViewController::kUploadTitle));
    EXPECT_EQ(alertText(), KWchooseCourseCatologViewController::kNoNetworkText);
    ASSERT_TRUE(AlertView::topAlert()->tapButton("确定"));
    screen().advance(5);
    EXPECT_TRUE(disk.requests().empty());

    h.app().context().config().set("network", "cellular");
    ASSERT_TRUE(screen().tap(KWchooseCourseCatologViewController::kUploadTitle));
    EXPECT_EQ(alertText(), KWchooseCourseCatologViewController::kCellularText);
    ASSERT_TRUE(AlertView::topAlert()->tapButton("取消"));
    screen().advance(5);
    EXPECT_TRUE(disk.requests().empty());
    EXPECT_EQ(screen().hudText(), "");

    ASSERT_TRUE(screen().tap(KWchooseCourseCatologViewController::kUploadTitle));
    ASSERT_TRUE(AlertView::topAlert()->tapButton("确定"));
    EXPECT_EQ(screen().hudText(), KWchooseCourseCatologViewController::kUploadingText);
    ASSERT_TRUE(h.app().runUntil([&] {
        screen().advance(0.25);
        return top() != chooser;
    }));
    EXPECT_EQ(disk.stored().size(), 1u);
}

// Each query value is escaped on its own: a name holding "&", "=", "#", "+" or a blank stays one value;
// plain values read exactly as the whole-text escaping always gave them.
TEST_F(FilingFailuresTest, EachQueryValueIsEscapedOnItsOwn) {
    const std::string base = disk.base();
    EXPECT_EQ(KWCloudDiskRequest::address("t1001", ".jpg", 4096, "20251206080559-0.jpg", kSpringCode),
              base + "muploadv2.ashx?U=t1001&type=.jpg&&Size=4096&Name=20251206080559-0.jpg&flag=1&aid=" + kSpringCode);
    EXPECT_EQ(KWCloudDiskRequest::address("t&1=2", ".mp3", 7, "春 a&b=c#d+e?.mp3", "x/y"),
              base + "muploadv2.ashx?U=t%261%3D2&type=.mp3&&Size=7&Name=%E6%98%A5%20a%26b%3Dc%23d%2Be%3F.mp3"
                     "&flag=1&aid=x%2Fy");

    // Through the fake handler, the values arrive as they were.
    const auto file = h.app().context().sandbox().documents() / "a&b=c #1.mp3";
    std::ofstream(file) << "ID3 bytes";
    auto request = KWCloudDiskRequest::upload(file, ".mp3", "u&aid=evil", 0);
    ASSERT_TRUE(request);
    request->startAsynchronous();
    ASSERT_TRUE(h.app().runUntil([&] { return request->isComplete(); }));
    const auto sent = disk.requests().back();
    EXPECT_EQ(sent.queryValue("Name"), "a&b=c #1.mp3");
    EXPECT_EQ(sent.queryValue("aid"), "u&aid=evil");
    EXPECT_EQ(sent.queryValue("flag"), "1");
    ASSERT_TRUE(KWCloudDiskRequest::accepted(*request));
    EXPECT_EQ(disk.stored().back().body, "ID3 bytes");

    EXPECT_FALSE(KWCloudDiskRequest::upload(file.parent_path() / "gone.mp3", ".mp3", "u", 0));
    EXPECT_FALSE(KWCloudDiskRequest::upload(file.parent_path(), ".mp3", "u", 0)) << "a folder is no file";
}

} // namespace
