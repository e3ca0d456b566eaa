#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/media/Camera.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/KWSettingsKeys.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/NoCameraAlert.h"
#include "tests/support/TinyVideo.h"

#include <fstream>

namespace {

using platform::Json;

// A student starts an answer from the detail: the answer key is written, then the sources of the homework's
// kind are offered in a sheet and open the media screens by name.
class DetailAnswerEntryTest : public DetailScreen {
protected:
    std::shared_ptr<DetailViewController> openAsStudent(const std::string& kind) {
        answerDetail(detailReply(task(kind, {{"userid", "1001"}})));
        auto screen = open(AppHarness::User::Student, kind);
        if (screen)
            standIn("FenkAssetsPickerControllerOne");
        return screen;
    }
    std::vector<std::string> sheetButtons() const {
        auto sheet = platform::ActionSheet::topSheet();
        return sheet ? sheet->buttonTitles() : std::vector<std::string>{};
    }
    static std::string storedKey() { return platform::Context::current().settings().string(KWTaskIdKey); }
};

TEST_F(DetailAnswerEntryTest, ThePictureSheetWritesTheAnswerKeyAndOpensTheAlbumPickerForPhotos) {
    auto screen = openAsStudent("21");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    EXPECT_EQ(storedKey(), std::string("1001|77|") + kStudent);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"拍摄照片", "从手机选择", "取消"}));
    ASSERT_TRUE(h.screen().tapAlertButton("从手机选择"));
    auto picker = topAs<StandIn>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->className(), "FenkAssetsPickerControllerOne");
    EXPECT_EQ(picker->properties, (Json{{"maximumNumberOfSelectionPhoto", 100}, {"maximumNumberOfSelectionVideo", 0}}));
    EXPECT_TRUE(picker->hidesBottomBarWhenPushed());
}

TEST_F(DetailAnswerEntryTest, TheVideoSheetFilmsAMovieAndHandsItToTheAnswerPreview) {
    const auto movie = h.app().context().sandbox().tmp() / "clip.mp4";
    std::filesystem::create_directories(movie.parent_path());
    ASSERT_EQ(writeTinyVideo(movie), "");
    h.app().context().config().set("cameraVideo", movie.string());
    auto screen = openAsStudent("23");
    ASSERT_TRUE(screen);

    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"拍摄录像", "从手机选择", "取消"}));
    ASSERT_TRUE(h.screen().tapAlertButton("拍摄录像"));
    h.screen().runUntilIdle();
    auto preview = topAs<StandIn>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->className(), "ImageSeeViewController");
    const std::string taken = preview->properties["videoUrl"];
    EXPECT_TRUE(std::filesystem::is_regular_file(taken)) << taken;
    EXPECT_NE(taken, movie.string()) << "the camera's own copy";

    ASSERT_TRUE(h.screen().tapBack());
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("从手机选择"));
    ASSERT_TRUE(topAs<StandIn>());
    EXPECT_EQ(topAs<StandIn>()->properties,
              (Json{{"maximumNumberOfSelectionPhoto", 0}, {"maximumNumberOfSelectionVideo", 1}}));
}

TEST_F(DetailAnswerEntryTest, ACameraPhotoGoesToTheAnswerPreviewAndACancelOpensNothing) {
    auto screen = openAsStudent("21");
    ASSERT_TRUE(screen);
    // No photo configured: the person cancels.
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("拍摄照片"));
    h.screen().runUntilIdle();
    EXPECT_EQ(top(), screen);

    const std::string photo = useCameraPhoto();
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("拍摄照片"));
    h.screen().runUntilIdle();
    auto preview = topAs<StandIn>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->properties["_image"], photo);
}

// On a phone without a camera both camera items say so in an alert and open nothing.
TEST_F(DetailAnswerEntryTest, WithoutACameraTheCameraItemsSayTheDeviceCannotTakePhotos) {
    useCameraPhoto();
    h.app().context().config().set(platform::Camera::kAvailabilityKey, platform::Camera::kNoCamera);
    auto screen = openAsStudent("21");
    ASSERT_TRUE(screen);
    auto tryCamera = [&](const std::string& item) {
        ASSERT_TRUE(h.screen().tap(screen->answerButton()));
        ASSERT_TRUE(h.screen().tapAlertButton(item));
        ASSERT_TRUE(closeNoCameraAlert(h.screen()));
        EXPECT_EQ(top(), screen) << "no camera, no preview";
    };
    tryCamera("拍摄照片");

    // A video homework's movie item says the same.
    ASSERT_TRUE(h.screen().tapBack());
    answerDetail(detailReply(task("23", {{"userid", "1001"}})));
    ASSERT_TRUE(h.screen().open("DetailViewController", {{"taskid", "77"}, {"buttonTag", "23"}}));
    settled();
    screen = detail();
    ASSERT_TRUE(screen);
    tryCamera("拍摄录像");
}

TEST_F(DetailAnswerEntryTest, TheAudioSheetOpensTheRecorderOrTheOneRecordingList) {
    auto screen = openAsStudent("22");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"录制声音", "从手机选择", "取消"}));
    ASSERT_TRUE(h.screen().tapAlertButton("录制声音"));
    ASSERT_EQ(top()->className(), "KWSoundLocalViewController");
    EXPECT_EQ(top()->title(), "录音");
    // The recorder hides the navigation bar: back to the detail as its own buttons would go.
    navigation()->popToViewController(screen, false);

    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("从手机选择"));
    auto list = top();
    ASSERT_EQ(list->className(), "KWSoundFromListViewController");
    EXPECT_EQ(list->title(), "录音列表");
    ASSERT_TRUE(h.screen().tapBack());
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("从手机选择"));
    EXPECT_EQ(top(), list) << "the same list again";

    // Cancelling opens nothing.
    ASSERT_TRUE(h.screen().tapBack());
    ASSERT_TRUE(h.screen().tap(screen->answerButton()));
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    EXPECT_EQ(top(), screen);
}

} // namespace
