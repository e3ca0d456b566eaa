/*
 * Drives the answer album picker end to end: photos or a video are picked in the grid and done is
 * tapped. The picker writes the files off the main thread, uploads them to a fake file service and
 * hands the list in, as JSON in a form field, to a fake API endpoint. The fixture points config
 * and settings at these fakes and puts a detail screen under the picker, so a hand-in that
 * succeeds shows up as that screen back on top and one converter-added notification. answer() runs
 * one hand-in to its end and handedIn() reads back the list that was sent. A parameterised suite
 * replays a corpus of bad replies at the endpoint.
 */
#include "media/FenkAssetsPickerControllerOne.h"
#include "platform/core/Config.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/WorkInFlight.h"
#include "platform/http/FormRequest.h"
#include "platform/media/ImageCodec.h"
#include "services/KWNotificationNames.h"
#include "services/KWSettingsKeys.h"
#include "tests/media/AlbumFixture.h"
#include "tests/media/PictureWorkGate.h"
#include "tests/media/StandInScreen.h"
#include "tests/support/BadReplies.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/RequestWatch.h"
#include "tests/support/TestPhotos.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

using namespace platform;

// The full path FakeServer matches on; it sits under the "/up/v2/" base given to the picker as
// uploadApiBase.
constexpr const char* kHandIn = "/up/v2/SetUserTaskFileKey";

// Decodes only the header dimensions; it yields nullopt when the bytes are not a decodable image,
// which is how the tests tell a stored picture from anything else.
std::optional<Size> pixelSize(const std::string& bytes) {
    return ImageCodec::decodedPixelSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A student answers from the homework detail (the second screen) with the answer album picker, against the
// fake file service and the fake upload API.
class AnswerPickerTest : public AlbumFixture {
protected:
    // The settings give the user, the user type and the task. "T77" reappears as the form's U
    // field. The navigation stack becomes root plus detail, so the picker opens on top of detail,
    // and a successful hand-in returns there.
    AnswerPickerTest() {
        app.context().config().set("fileServiceBase", files.base());
        app.context().config().set("uploadSigningKey", kKey);
        app.context().config().set("uploadApiBase", api.base() + "/up/v2/");
        app.context().settings().set(KWUserIDKey, "s2001");
        app.context().settings().set(KWUserTypeKey, "1");
        app.context().settings().set(KWTaskIdKey, "T77");
        nav->setViewControllers({nav->viewControllers()[0], detail});
        app.context().notifications().addObserver(observer, KWConverterAddedNotification,
                                                  [this](const Notification&) { ++converterAdded; });
    }

    // Picks the named assets, taps done and runs until the hand-in has been answered or the upload gave up.
    std::shared_ptr<FenkAssetsPickerControllerOne> answer(int photos, int videos,
                                                          std::initializer_list<const char*> names) {
        // Photo and video limits are passed through to the picker. A failed pick is reported but
        // does not stop the run, so the later checks still say what happened.
        auto picker = open<FenkAssetsPickerControllerOne>(photos, videos);
        for (const char* name : names)
            EXPECT_TRUE(driver.choosePhoto(name)) << driver.lastError();
        EXPECT_TRUE(driver.tap("完成")) << driver.lastError();
        // Calls the button handler directly, since the driver cannot tap through the overlay. The
        // tests then see a single hand-in request.
        picker->btnAction(104); // a second tap (the overlay covers the button now) starts nothing
        // An empty HUD counts as still working, because the HUD may not have appeared yet. The
        // loop ends once the picker has left, any other HUD text shows, or an alert button
        // appears.
        EXPECT_TRUE(app.runUntil([&] {
            driver.advance(0.05);
            const std::string hud = driver.hudText();
            const bool working = hud.empty() || hud == "视频正在压缩中请稍后" || hud == "压缩成功正在上传";
            return top() != picker || !working || driver.isShowing("确定");
        }));
        // A further half second and idle run let the HUD, alerts and navigation settle before the
        // caller checks them.
        driver.advance(0.5);
        driver.runUntilIdle();
        return picker;
    }
    // Parses the "files" field of the last hand-in. When nothing was sent it returns a null json,
    // whose size() is 0.
    nlohmann::json handedIn() const {
        auto request = api.lastRequest(kHandIn);
        return request ? nlohmann::json::parse(request->field("files")) : nlohmann::json();
    }

    static constexpr const char* kKey = "0123456789abcdef";
    FakeFileService files{kKey};
    FakeServer api;
    std::shared_ptr<ViewController> detail = std::make_shared<StandInScreen>("DetailViewController");
    // Token that keeps the notification observer registered for the fixture's lifetime; the block
    // counts each converter-added notification.
    std::shared_ptr<int> observer = std::make_shared<int>();
    int converterAdded = 0;
};

TEST_F(AnswerPickerTest, PhotosAreUploadedAsJpegInPickOrderAndHandedInOnce) {
    api.on(kHandIn, FakeServer::json({{"state", 1}}));
    answer(100, 0, {"IMG_0002.jpg", "IMG_0003.jpg"});
    ASSERT_EQ(api.requestCount(kHandIn), 1u);
    const auto request = *api.lastRequest(kHandIn);
    // The whole form, in order; the list is read below.
    EXPECT_EQ(request.form, (FakeServer::Fields{{"U", "T77"}, {"files", request.field("files")}, {"sign", "1"}}));
    const auto list = handedIn();
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(json::text(list[i], "fileextension"), "jpg");
        EXPECT_EQ(json::text(list[i], "filetype"), "21");
        const auto stored = files.storedFile(json::text(list[i], "filekey"));
        ASSERT_TRUE(stored) << i;
        EXPECT_EQ(json::text(list[i], "filesize"), std::to_string(stored->size()));
        // FF D8 is the JPEG start-of-image marker.
        EXPECT_EQ(stored->substr(0, 2), "\xFF\xD8") << "JPEG";
        const auto size = pixelSize(*stored);
        ASSERT_TRUE(size) << "the stored file is a picture";
        // Pick order: IMG_0002 is 801 pixels wide, IMG_0003 802.
        EXPECT_EQ(size->width, 801.0 + double(i));
    }
    EXPECT_EQ(top(), detail);
    // One notification for the whole answer, not one per photo.
    EXPECT_EQ(converterAdded, 1);
}

// Done scales and writes the photos on another thread: while the test holds that work back, nothing is
// written or sent, the main run loop serves what is posted to it and a second done starts nothing; let go,
// the photos are handed in as ever.
TEST_F(AnswerPickerTest, PhotosAreWrittenOffTheMainThread) {
    api.on(kHandIn, FakeServer::json({{"state", 1}}));
    const auto documents = app.context().sandbox().documents();
    // Scans documents for any .jpg; an error while listing ends the scan as "not written".
    auto written = [&] {
        std::error_code error;
        for (std::filesystem::directory_iterator it(documents, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".jpg")
                return true;
        return false;
    };
    // Created before done so that the worker thread blocks at the gate and records its thread id
    // there.
    auto gate = std::make_unique<PictureWorkGate>();
    auto picker = open<FenkAssetsPickerControllerOne>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg")) << driver.lastError();
    ASSERT_TRUE(driver.choosePhoto("IMG_0003.jpg")) << driver.lastError();
    ASSERT_TRUE(driver.tap("完成")) << driver.lastError();
    driver.runUntilIdle();
    ASSERT_FALSE(written()) << "written on the main thread";
    ASSERT_TRUE(gate->waitForEntered(1));
    EXPECT_NE(gate->threads()[0], std::this_thread::get_id()) << "written on the main thread";
    bool served = false;
    // A block posted to the main queue runs while the worker is held, which shows the main thread
    // is not waiting on it.
    MainQueue::async([&] { served = true; });
    EXPECT_TRUE(app.runUntil([&] { return served; })) << "the main thread waits for the photos";
    // A second done while the first is held back must start no second write or hand-in.
    ASSERT_TRUE(driver.tap("完成"));
    driver.runUntilIdle();
    EXPECT_FALSE(written()) << "a photo was written before the work was let go";
    EXPECT_EQ(top(), picker);

    gate->release();
    ASSERT_TRUE(app.runUntil([&] {
        driver.advance(0.05);
        return top() != picker;
    }));
    // Only one thread reached the gate, so the second done added no work.
    EXPECT_EQ(gate->threads().size(), 1u) << "the second done started another hand-in";
    EXPECT_EQ(api.requestCount(kHandIn), 1u);
    EXPECT_EQ(handedIn().size(), 2u);
}

TEST_F(AnswerPickerTest, ALargePhotoIsScaledToElevenHundredPixels) {
    writeBluePhoto(cameraRoll() / "IMG_0005.jpg", {2400, 1200});
    // Without the notice, the album would not list the new file for the picker.
    PhotoAlbum::shared()->notifyChange();
    api.on(kHandIn, FakeServer::json({{"state", 1}}));
    answer(100, 0, {"IMG_0005.jpg"});
    const auto list = handedIn();
    ASSERT_EQ(list.size(), 1u);
    const auto stored = files.storedFile(json::text(list[0], "filekey")).value_or("");
    // 2400×1200 is scaled so the long side is 1100; keeping 2:1 gives 1100×550.
    EXPECT_EQ(pixelSize(stored), (Size{1100, 550}));
    // Written at the lowest quality: every step as coarse as a baseline JPEG allows.
    const auto steps = quantisationSteps(stored);
    // Two 64-entry tables make 128 steps, and all of them are 255.
    ASSERT_EQ(steps.size(), 128u) << "a table for the brightness, one for the colours";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 255), 128);
}

// A photo that cannot be used (a file past any camera: a PNG bomb) is named and left out of the answer; the
// others are handed in. Picked alone, nothing is sent and the picker stays for another choice.
TEST_F(AnswerPickerTest, APhotoThatCannotBeUsedIsNamedAndTheOthersAreHandedIn) {
    writePngBomb(cameraRoll() / "BOMB_0001.png", 30000);
    PhotoAlbum::shared()->notifyChange();
    api.on(kHandIn, FakeServer::json({{"state", 1}}));
    // The bomb alone gives no hand-in; the bomb together with IMG_0002 gives a hand-in of IMG_0002
    // only.
    const struct {
        std::vector<const char*> picked;
        std::size_t handedIn;
    } cases[] = {{{"BOMB_0001.png"}, 0}, {{"BOMB_0001.png", "IMG_0002.jpg"}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handedIn);
        auto picker = open<FenkAssetsPickerControllerOne>(100, 0);
        for (const char* name : c.picked)
            ASSERT_TRUE(driver.choosePhoto(name)) << driver.lastError();
        ASSERT_TRUE(driver.tap("完成")) << driver.lastError();
        ASSERT_TRUE(app.runUntil([&] {
            driver.advance(0.05);
            // In the bomb-only case the request count is already 0, so the loop also waits for
            // sendFlag to clear.
            return api.requestCount(kHandIn) == c.handedIn && (c.handedIn > 0 || !picker->sendFlag());
        }));
        driver.runUntilIdle();
        EXPECT_EQ(driver.alertText(), "提示 / 图片 BOMB_0001.png 无法读取，已略过");
        ASSERT_TRUE(driver.tapAlertButton("好的"));
        if (c.handedIn == 0) {
            EXPECT_FALSE(picker->sendFlag()) << "the picker takes another choice";
            EXPECT_EQ(top(), picker);
            // Pops the picker so the next case opens a fresh one over detail.
            nav->popViewControllerAnimated(false);
            continue;
        }
        const auto list = handedIn();
        ASSERT_EQ(list.size(), 1u);
        const auto stored = files.storedFile(json::text(list[0], "filekey")).value_or("");
        // 801×600 is IMG_0002's size, so the one file handed in is that photo.
        EXPECT_EQ(pixelSize(stored), (Size{801, 600}));
    }
}

TEST_F(AnswerPickerTest, AVideoIsExportedUploadedAsMp4AndHandedIn) {
    // State given as the string "1" is accepted just as the number 1 is.
    api.on(kHandIn, FakeServer::json({{"state", "1"}}));
    answer(0, 1, {"IMG_0004.mp4"});
    ASSERT_EQ(api.requestCount(kHandIn), 1u);
    const auto list = handedIn();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(json::text(list[0], "fileextension"), "mp4");
    EXPECT_EQ(json::text(list[0], "filetype"), "23");
    const auto stored = files.storedFile(json::text(list[0], "filekey")).value_or("");
    // Bytes 4 to 7 of an MPEG-4 file hold the "ftyp" box type.
    EXPECT_EQ(stored.substr(4, 4), "ftyp") << "an MPEG-4 file";
    EXPECT_EQ(top(), detail);
}

// The picker closed while the server still holds its hand-in: the request goes with the screen, cancelled
// at once, so nothing waits for it and the answer, let go afterwards, reaches no one.
TEST_F(AnswerPickerTest, APickerClosedDuringItsHandInCancelsIt) {
    auto held = std::make_shared<HeldReplies>();
    held->hold("hand-in");
    // Releases any held reply when the test ends, so a failing assertion does not leave server
    // threads blocked.
    HeldReplies::LetGoAtEnd letGo(held);
    api.on(kHandIn, [held](const FakeServer::Request&) {
        return held->answer<FakeServer::Reply>("hand-in", [] { return FakeServer::json({{"state", 1}}); });
    });
    // Records each request started in the app context and keeps a weak pointer to it, so the test
    // can inspect the hand-in without keeping it alive.
    RequestWatch watch(app.context());
    auto picker = open<FenkAssetsPickerControllerOne>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg")) << driver.lastError();
    ASSERT_TRUE(driver.tap("完成")) << driver.lastError();
    ASSERT_TRUE(app.runUntil([&] {
        driver.advance(0.05);
        return api.requestCount(kHandIn) == 1;
    }));
    const auto started = watch.started(kHandIn);
    ASSERT_EQ(started.size(), 1u);
    const auto handIn = started[0].request.lock();
    ASSERT_TRUE(handIn);
    ASSERT_FALSE(handIn->isCancelled());

    // The picker's last owners are the navigation stack and this pointer. Once both are dropped,
    // expired() shows that nothing else holds it.
    nav->setViewControllers({nav->viewControllers()[0], detail});
    std::weak_ptr<FenkAssetsPickerControllerOne> gone = picker;
    picker.reset();
    ASSERT_TRUE(gone.expired());
    ASSERT_TRUE(handIn->isCancelled()) << "the hand-in outlived its screen";
    // Its connection closed, it stops counting while the server still holds the answer.
    EXPECT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }))
        << "the hand-in is still on its way";
    held->releaseAll();
    driver.advance(1);
    driver.runUntilIdle();
    // Letting the held answer go after the cancel must not complete the request or post the
    // notification.
    EXPECT_FALSE(handIn->isComplete()) << "the answer reached the request";
    EXPECT_EQ(converterAdded, 0);
}

TEST_F(AnswerPickerTest, AFailedUploadSaysSoAndSendsNoHandIn) {
    files.inject(FakeFileService::Step::Init, FakeFileService::Fault::Refuse, 100);
    auto picker = answer(100, 0, {"IMG_0001.jpg"});
    EXPECT_EQ(driver.hudText(), "文件上传失败");
    EXPECT_EQ(api.requestCount(kHandIn), 0u);
    EXPECT_EQ(top(), picker);
    // The failure text stays on the driver's HUD, while the picker itself holds no HUD afterwards.
    EXPECT_FALSE(picker->ownHUD());
    EXPECT_EQ(converterAdded, 0);
}

TEST_F(AnswerPickerTest, ARefusedHandInShowsTheServersTextAndKeepsThePicker) {
    api.on(kHandIn, FakeServer::json({{"state", 0}, {"msg", "作业已截止"}}));
    auto picker = answer(100, 0, {"IMG_0001.jpg"});
    EXPECT_NE(driver.alertText().find("作业已截止"), std::string::npos) << driver.alertText();
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(top(), picker);
    EXPECT_EQ(converterAdded, 0);
    ASSERT_TRUE(driver.tap("完成"));
    driver.runUntilIdle();
    // After a refusal, a further done sends no second hand-in.
    EXPECT_EQ(api.requestCount(kHandIn), 1u) << "done starts one hand-in per opening";
}

class AnswerPickerBadReplyTest : public AnswerPickerTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(AnswerPickerBadReplyTest, OnlyAnAcceptedStateHandsIn) {
    const BadReply& bad = GetParam();
    installBadReply(api, kHandIn, bad);
    auto picker = answer(100, 0, {"IMG_0001.jpg"});
    EXPECT_EQ(api.requestCount(kHandIn), 1u);
    // Only a BadObject reply whose body parses to an object with a state reading "1" counts as
    // accepted; every other reply must keep the picker on top.
    const bool accepted = bad.kind == BadReply::Kind::BadObject &&
                          json::text(json::parseObject(bad.reply.body).value_or(Json()), "state") == "1";
    switch (bad.kind) {
    case BadReply::Kind::Transport:
    case BadReply::Kind::NotJson:
        EXPECT_EQ(driver.hudText(), "连接服务器错误");
        break;
    case BadReply::Kind::NonObject:
    case BadReply::Kind::BadObject:
        if (!accepted) {
            EXPECT_TRUE(driver.isShowing("确定")) << "a refusal is an alert";
        }
        break;
    }
    // An accepted state goes back to detail and a rejected one keeps the picker, whatever the
    // reply kind.
    EXPECT_EQ(top(), accepted ? detail : std::shared_ptr<ViewController>(picker));
    EXPECT_EQ(converterAdded, accepted ? 1 : 0);
}

// Each bad reply in the corpus becomes its own case, named by badReplyName.
INSTANTIATE_TEST_SUITE_P(Corpus, AnswerPickerBadReplyTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

} // namespace
