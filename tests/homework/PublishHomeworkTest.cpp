// Publishing a homework from the homework tab: the screen and its attachments, the class selection, the
// chunked upload, "SetTaskFileKey", and every way an attempt can fail or be repeated.
#include "platform/core/Sandbox.h"
#include "platform/media/Camera.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/homework/PublishScreen.h"
#include "tests/support/NoCameraAlert.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyVideo.h"

#include <gmock/gmock.h>

#include <memory>
#include <set>
#include <tuple>

namespace {

using namespace platform;
using ::testing::ElementsAre;

class PublishHomeworkTest : public PublishScreen {};

TEST_F(PublishHomeworkTest, TheMenuOpensTheScreenOfTheKind) {
    ASSERT_TRUE(login());
    struct Case {
        const char* item;
        const char* kind;
        const char* header;
    };
    for (const Case& c :
         {Case{"录音作业", "22", "音频作业"}, Case{"图像作业", "21", "图片作业"}, Case{"录像作业", "23", "视频作业"}}) {
        SCOPED_TRACE(c.item);
        auto publish = openHomework(c.item);
        ASSERT_TRUE(publish) << h.screen().lastError();
        EXPECT_EQ(publish->buttonTag(), c.kind);
        EXPECT_EQ(publish->taskOrMessage(), "作业");
        EXPECT_TRUE(publish->hidesBottomBarWhenPushed());
        EXPECT_EQ(publish->view()->backgroundColor(), Color::white());
        EXPECT_TRUE(h.screen().isShowing("作业内容"));
        EXPECT_TRUE(h.screen().isShowing(c.header));
        EXPECT_TRUE(h.screen().isShowing("下一步"));
        EXPECT_EQ(publish->contentTextView()->frame(), (Rect{5, 90, 310, 140}));
        EXPECT_TRUE(publish->contentTextView()->isFirstResponder());
        EXPECT_TRUE(publish->attachmentPanel()->isHidden());
        ASSERT_TRUE(tapPicture(Publish::kAddPicture));
        EXPECT_FALSE(publish->attachmentPanel()->isHidden());
        EXPECT_FALSE(publish->contentTextView()->isFirstResponder());
        // Nothing written: back leaves at once.
        ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
        h.screen().advance(1);
        EXPECT_FALSE(publishOnTop());
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
    }
}

TEST_F(PublishHomeworkTest, BackWithSomethingWrittenAsksFirst) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "  "));
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    EXPECT_EQ(h.screen().alertText(), "当前内容未保存，确认退出");
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    h.screen().advance(1);
    EXPECT_EQ(top(), publish);
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    ASSERT_TRUE(h.screen().tapAlertButton("退出"));
    h.screen().advance(1);
    EXPECT_FALSE(publishOnTop());
}

TEST_F(PublishHomeworkTest, ACameraPhotoIsUploadedAndPublishedToTheChosenClassesInTheTeachersOrder) {
    // Class names whose own order is the reverse of the teacher's list.
    ASSERT_TRUE(login(Json::array({{{"grade", "2014"}, {"classid", "7"}, {"name", "二班"}},
                                   {{"grade", "2014"}, {"classid", "12"}, {"name", "一班"}},
                                   {{"grade", "2013"}, {"classid", "120"}, {"name", "三班"}}})));
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "拍下你的手抄报"));
    ASSERT_TRUE(addCameraPhoto()) << h.screen().lastError();
    EXPECT_EQ(top(), publish) << "the preview goes back to the publish screen";
    ASSERT_EQ(publish->files().size(), 1u);
    EXPECT_THAT(publish->filestype(), ElementsAre("21"));
    ASSERT_EQ(publish->tiles().size(), 1u);
    EXPECT_EQ(publish->tiles()[0]->frame(), (Rect{10, 10, 70, 80}));
    EXPECT_EQ(publish->tiles()[0]->titleLabel()->text(), Publish::fileSizeAtPath(publish->files()[0]));
    EXPECT_TRUE(std::filesystem::exists(publish->files()[0]));
    EXPECT_EQ(std::filesystem::path(publish->files()[0]).extension(), ".png");
    EXPECT_FALSE(Singleton::getInstance()->arr1()) << "a hand-over is taken once";

    const std::size_t lists = h.server().requestCount(kTasks);
    holdReply(kTaskPost, FakeServer::json({{"state", 1}, {"info", {{"id", "77"}}}}));
    ASSERT_TRUE(chooseClasses({"一班", "二班"})) << h.screen().lastError();
    EXPECT_FALSE(Publish::canPublish());
    EXPECT_FALSE(publish->view()->isUserInteractionEnabled());
    ASSERT_TRUE(hudShows(Publish::kPublishing));
    held.release(kTaskPost);
    ASSERT_TRUE(attemptEnded(publish));

    ASSERT_EQ(h.server().requestCount(kTaskPost), 1u);
    const auto post = *h.server().lastRequest(kTaskPost);
    EXPECT_THAT(formNames(post), ElementsAre("UserID", "Type", "GradeClass", "Content", "files", "sign"));
    EXPECT_EQ(post.field("UserID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(post.field("Type"), "21");
    EXPECT_EQ(post.field("GradeClass"), "2014007,2014012") << "in the order of the teacher's class list";
    EXPECT_EQ(post.field("Content"), "拍下你的手抄报");
    EXPECT_EQ(post.field("sign"), "1");
    const auto list = nlohmann::json::parse(post.field("files"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["fileextension"], "png");
    EXPECT_EQ(list[0]["filetype"], "21");
    const auto stored = files.storedFile(json::text(list[0], "filekey"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::text(list[0], "filesize"), std::to_string(stored->size()));

    EXPECT_TRUE(sawHud("正在发布") || sawHud(" / 正在发布"));
    EXPECT_FALSE(onStack(publish)) << "the screen goes back after the success";
    EXPECT_EQ(AppHarness::analyticsEventCount("fbzy"), 1);
    ASSERT_TRUE(h.settle());
    EXPECT_GT(h.server().requestCount(kTasks), lists) << "ButtonFabu reloads the homework list";
}

// The photo sheet comes up over the publish screen itself, the voice and video sheets over the key window.
TEST_F(PublishHomeworkTest, ThePhotoSheetShowsOverTheScreenAndTheOthersOverTheWindow) {
    ASSERT_TRUE(login());
    auto publish = openHomework("图像作业");
    ASSERT_TRUE(publish);
    ASSERT_TRUE(tapPicture(Publish::kAddPicture));
    auto window = std::static_pointer_cast<View>(Application::shared().keyWindow());
    ASSERT_TRUE(window);
    const std::tuple<const char*, const char*, std::shared_ptr<View>> cases[] = {
        {"图片2.png", "拍摄照片", publish->view()},
        {"视频2.png", "拍摄录像", window},
        {"音频2.png", "录制声音", window},
    };
    for (const auto& [panelButton, item, over] : cases) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(tapPicture(panelButton));
        auto sheet = ActionSheet::topSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), item);
        EXPECT_EQ(sheet->shownInView(), over);
        ASSERT_TRUE(h.screen().tapAlertButton("取消"));
        EXPECT_FALSE(ActionSheet::topSheet());
        EXPECT_EQ(top(), publish);
    }
}

// A phone without a camera: the photo sheet's camera item shows "该设备不支持拍照" with "确定", and the video
// sheet's does the same; no attachment comes of either.
TEST_F(PublishHomeworkTest, WithoutACameraTheCameraItemsSayTheDeviceCannotTakePhotos) {
    h.app().context().config().set(Camera::kAvailabilityKey, Camera::kNoCamera);
    ASSERT_TRUE(login());
    auto publish = openHomework("图像作业");
    ASSERT_TRUE(publish);
    ASSERT_TRUE(tapPicture(Publish::kAddPicture));
    for (const auto& [panelButton, item] : {std::pair{"图片2.png", "拍摄照片"}, std::pair{"视频2.png", "拍摄录像"}}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(tapPicture(panelButton) && h.screen().tapAlertButton(item));
        ASSERT_TRUE(closeNoCameraAlert(h.screen()));
        EXPECT_EQ(top(), publish);
        EXPECT_TRUE(publish->files().empty());
    }
}

// The movie's still is written beside the camera's copy: a link planted there is replaced, its target
// left alone.
TEST_F(PublishHomeworkTest, ACameraVideoIsExportedUploadedAndListedAsAVideo) {
    const auto movie = h.app().home() / "camera.mp4";
    ASSERT_EQ(writeTinyVideo(movie), "");
    h.app().context().config().set("cameraVideo", movie.string());
    const auto target = h.app().home() / "not-the-apps.png";
    std::ofstream(target) << "kept";
    const auto still = h.app().context().sandbox().tmp() / "capture-1.png";
    std::filesystem::create_directories(still.parent_path());
    std::filesystem::create_symlink(target, still);
    ASSERT_TRUE(login());
    auto publish = openHomework("录像作业");
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "拍一段跳绳"));
    ASSERT_TRUE(tapPicture(Publish::kAddPicture) && tapPicture("视频2.png"));
    ASSERT_TRUE(h.screen().tapAlertButton("拍摄录像"));
    h.screen().runUntilIdle();
    ASSERT_TRUE(h.screen().tap("上传按钮")) << h.screen().lastError();
    // The preview exports the movie to MP4, then hands it over and goes back.
    ASSERT_TRUE(h.app().runUntil([&] {
        h.screen().advance(0.05);
        return top() == publish;
    }));
    ASSERT_EQ(publish->files().size(), 1u);
    EXPECT_THAT(publish->filestype(), ElementsAre("23"));
    EXPECT_EQ(std::filesystem::path(publish->files()[0]).extension(), ".mp4");
    ASSERT_EQ(publish->tiles().size(), 1u);
    EXPECT_TRUE(publish->addPicArray()[0]) << "the movie's still is its tile";
    EXPECT_TRUE(readFile(target) == "kept") << "written through the link";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(still)));

    ASSERT_TRUE(chooseClasses({"一年级1班"}));
    ASSERT_TRUE(attemptEnded(publish));
    ASSERT_EQ(h.server().requestCount(kTaskPost), 1u);
    const auto post = *h.server().lastRequest(kTaskPost);
    EXPECT_EQ(post.field("Type"), "23");
    const auto list = nlohmann::json::parse(post.field("files"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["fileextension"], "mp4");
    EXPECT_EQ(list[0]["filetype"], "23");
    EXPECT_TRUE(files.storedFile(json::text(list[0], "filekey")));
    EXPECT_FALSE(onStack(publish));
}

TEST_F(PublishHomeworkTest, WithoutAttachmentsNoFilesAreSentAndTheSelectionWantsAClass) {
    ASSERT_TRUE(login());
    auto publish = openHomework("录音作业");
    ASSERT_TRUE(publish);
    // Nothing or white space (full-width U+3000 and no-break U+00A0 spaces too): asked for a text.
    for (const char* text : {"", " \n ", "\u3000\u00A0"}) {
        ASSERT_TRUE(h.screen().clear(publish->contentTextView()) &&
                    (std::string(text).empty() || h.screen().type(publish->contentTextView(), text)));
        ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
        EXPECT_EQ(h.screen().alertText(), "请输入内容");
        h.screen().advance(1.1);
        EXPECT_EQ(top(), publish);
    }
    ASSERT_TRUE(h.screen().clear(publish->contentTextView()));
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "朗读第三段"));
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
    h.screen().runUntilIdle();
    auto select = std::dynamic_pointer_cast<SelectClassViewController>(top());
    ASSERT_TRUE(select);
    EXPECT_THAT(select->GraClass(), ElementsAre("一年级1班", "一年级2班"));
    EXPECT_THAT(select->classId(), ElementsAre("2014001", "2014002"));
    EXPECT_TRUE(h.screen().isShowing("音频作业")) << "the selection shows the kind's header";
    ASSERT_TRUE(h.screen().tap("确定"));
    EXPECT_EQ(h.screen().hudText(), "未选择班级");
    EXPECT_EQ(top(), select);
    h.screen().advance(2.1);
    ASSERT_TRUE(h.screen().tap("一年级2班"));
    ASSERT_TRUE(h.screen().tap("确定"));
    h.screen().runUntilIdle();
    ASSERT_TRUE(attemptEnded(publish));
    ASSERT_EQ(h.server().requestCount(kTaskPost), 1u);
    const auto post = *h.server().lastRequest(kTaskPost);
    EXPECT_THAT(formNames(post), ElementsAre("UserID", "Type", "GradeClass", "Content", "sign"));
    EXPECT_EQ(post.field("Type"), "22");
    EXPECT_EQ(post.field("GradeClass"), "2014002");
    EXPECT_EQ(files.count(FakeFileService::Step::Exist), 0u);
}

TEST_F(PublishHomeworkTest, AFailedAttachmentPublishesNothingAndTheRetryStartsAFreshList) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "两个附件"));
    ASSERT_TRUE(addCameraPhoto());
    ASSERT_TRUE(handOverRecording(h.app().home() / "Documents" / "rec.mp3"));
    ASSERT_EQ(publish->files().size(), 2u);
    EXPECT_THAT(publish->filestype(), ElementsAre("21", "22"));
    EXPECT_EQ(publish->addPicArray()[1]->name(), Publish::kAudioTile);
    EXPECT_EQ(publish->tiles()[1]->frame().x(), 90);

    // The first file's init is refused at its first try and all five retries: one of two stored.
    files.inject(FakeFileService::Step::Init, FakeFileService::Fault::Refuse, 6);
    ASSERT_TRUE(chooseClasses({"一年级1班"}));
    ASSERT_TRUE(attemptEnded(publish));
    EXPECT_EQ(h.server().requestCount(kTaskPost), 0u) << "nothing is published with a file missing";
    EXPECT_TRUE(sawHud("文件上传失败"));
    EXPECT_TRUE(Publish::canPublish());
    EXPECT_TRUE(publish->view()->isUserInteractionEnabled());
    EXPECT_FALSE(publish->requestView()) << "the upload overlay is gone";
    EXPECT_EQ(top(), publish);
    EXPECT_EQ(publish->files().size(), 2u) << "the attachments stay for another try";
    EXPECT_EQ(publish->uploadFiles().size(), 1u);
    h.screen().advance(Publish::kAfterUploadSeconds);
    EXPECT_EQ(h.screen().hudText(), "") << "the failure shows for a quarter of a second";

    ASSERT_TRUE(chooseClasses({"一年级1班"}));
    ASSERT_TRUE(attemptEnded(publish));
    ASSERT_EQ(h.server().requestCount(kTaskPost), 1u);
    const auto list = nlohmann::json::parse(h.server().lastRequest(kTaskPost)->field("files"));
    ASSERT_EQ(list.size(), 2u) << "only this attempt's files";
    EXPECT_EQ(list[0]["filetype"], "21");
    EXPECT_EQ(list[1]["filetype"], "22");
    EXPECT_EQ(list[1]["fileextension"], "mp3");
}

TEST_F(PublishHomeworkTest, ARefusedOrFailedPublishLeavesTheScreenReadyToTryAgain) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "再试"));
    struct Case {
        FakeServer::Reply reply;
        const char* shown;
    };
    const Case cases[] = {
        {FakeServer::json({{"state", 0}}), "发布失败"},
        {FakeServer::json({{"state", "2"}}), "发布失败"},
        {FakeServer::text("<html>busy</html>", "text/html", 500), "发布失败"},
        {FakeServer::fault(FakeServer::Fault::DropConnection), "连接服务器错误"},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        h.server().on(kTaskPost, c.reply);
        huds.clear();
        ASSERT_TRUE(chooseClasses({"一年级1班"})) << "the right button opens the selection again";
        ASSERT_TRUE(attemptEnded(publish));
        EXPECT_EQ(h.server().requestCount(kTaskPost), ++sent);
        EXPECT_TRUE(sawHud(c.shown)) << ::testing::PrintToString(huds);
        EXPECT_TRUE(Publish::canPublish());
        EXPECT_TRUE(publish->view()->isUserInteractionEnabled());
        EXPECT_EQ(top(), publish);
        h.screen().advance(2.1);
    }
    EXPECT_EQ(AppHarness::analyticsEventCount("fbzy"), 0);
}

TEST_F(PublishHomeworkTest, DoubleTapsPublishOnce) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "一次"));
    // Two taps on the right button push one selection.
    ASSERT_TRUE(h.screen().doubleTap("下一步")) << h.screen().lastError();
    h.screen().runUntilIdle();
    auto nav = publish->navigationController();
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto select = std::dynamic_pointer_cast<SelectClassViewController>(top());
    ASSERT_TRUE(select);
    h.screen().advance(0.5);
    ASSERT_TRUE(h.screen().tap("一年级1班")) << h.screen().lastError();
    // Two taps on "确定" (the second while it goes back) start one attempt.
    select->didSelect();
    select->didSelect();
    h.screen().runUntilIdle();
    // And a third hand-over of classes while the attempt runs starts nothing either.
    Context::current().notifications().post("voruvevu");
    ASSERT_TRUE(attemptEnded(publish));
    EXPECT_EQ(h.server().requestCount(kTaskPost), 1u);
    EXPECT_EQ(AppHarness::analyticsEventCount("fbzy"), 1);
}

// While an attempt is under way (its touches are off, the navigation bar still answers), the right button
// opens no second class selection.
TEST_F(PublishHomeworkTest, WhileAnAttemptIsUnderWayTheRightButtonOpensNoSelection) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "只发一次"));
    holdReply(kTaskPost, FakeServer::json({{"state", 1}}));
    ASSERT_TRUE(chooseClasses({"一年级2班"}));
    ASSERT_TRUE(hudShows(Publish::kPublishing));
    ASSERT_FALSE(Publish::canPublish());
    ASSERT_EQ(top(), publish);
    const auto depth = publish->navigationController()->viewControllers().size();
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
    h.screen().advance(0.5);
    EXPECT_EQ(top(), publish) << "no class selection while the attempt runs";
    EXPECT_EQ(publish->navigationController()->viewControllers().size(), depth);

    held.release(kTaskPost);
    ASSERT_TRUE(attemptEnded(publish));
    ASSERT_EQ(h.server().requestCount(kTaskPost), 1u);
    EXPECT_EQ(h.server().lastRequest(kTaskPost)->form, (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount},
                                                                           {"Type", "21"},
                                                                           {"GradeClass", "2014002"},
                                                                           {"Content", "只发一次"},
                                                                           {"sign", "1"}}));
}

TEST_F(PublishHomeworkTest, AScreenThatHasLeftTakesNothingAndPublishesNothing) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(h.screen().type(publish->contentTextView(), "走了"));
    // Media handed over to nobody in particular (the screen opened no sheet): not taken.
    auto record = Singleton::getInstance();
    record->setAudioUrl1("/tmp/elsewhere.mp3");
    Context::current().notifications().post("voruvevuQRV");
    EXPECT_TRUE(publish->files().empty());
    EXPECT_EQ(record->audioUrl1(), "/tmp/elsewhere.mp3") << "left for whoever waits for it";
    record->setAudioUrl1("");
    // Classes chosen for another screen: nothing starts here.
    Context::current().notifications().post("voruvevu");
    serve(2);
    EXPECT_TRUE(Publish::canPublish());
    EXPECT_TRUE(publish->view()->isUserInteractionEnabled());
    EXPECT_EQ(h.server().requestCount(kTaskPost), 0u);

    // The recording list opened from the voice sheet, then left without a choice: the screen still waits.
    ASSERT_TRUE(tapPicture(Publish::kAddPicture) && tapPicture("音频2.png"));
    ASSERT_TRUE(h.screen().tapAlertButton("从手机选择"));
    h.screen().advance(0.5);
    ASSERT_NE(top(), publish);
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().advance(0.5);
    ASSERT_EQ(top(), publish);

    // Classes chosen, then the teacher leaves before the upload starts.
    ASSERT_TRUE(chooseClasses({"一年级1班"}));
    EXPECT_FALSE(Publish::canPublish());
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    ASSERT_TRUE(h.screen().tapAlertButton("退出"));
    h.screen().advance(1);
    ASSERT_FALSE(onStack(publish));
    serve(2);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.server().requestCount(kTaskPost), 0u) << "a screen that has left publishes nothing";
    EXPECT_TRUE(Publish::canPublish());

    // Off its stack it takes neither the media it had asked for nor classes.
    record->setAudioUrl1("/tmp/late.mp3");
    Context::current().notifications().post("voruvevuQRV");
    Context::current().notifications().post("voruvevu");
    EXPECT_TRUE(publish->files().empty());
    EXPECT_EQ(record->audioUrl1(), "/tmp/late.mp3");
    EXPECT_TRUE(Publish::canPublish());
    record->setAudioUrl1("");
}

TEST_F(PublishHomeworkTest, HandOversAddOneTilePerFileAndDeletingKeepsTheListsAligned) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(tapPicture(Publish::kAddPicture));
    // Three pictures with only two tile pictures handed over, all in the same second.
    auto picture = [](Color colour) { return Image::fromData(ImageCodec::pngData(*Image::fromColor(colour, {8, 8}))); };
    auto red = picture(Color::red()), green = picture(Color::green()), blue = picture(Color::blue());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(tapPicture("图片2.png") && h.screen().tapAlertButton("从手机选择"));
        h.screen().runUntilIdle();
        auto record = Singleton::getInstance();
        record->setArr1(Singleton::Images{red, green, blue});
        record->setAddImageArray2(Singleton::Images{red, green});
        Context::current().notifications().post("voruvevuQRV");
        publish->navigationController()->popToViewController(publish, false);
        h.screen().runUntilIdle();
    }
    ASSERT_EQ(publish->files().size(), 6u);
    EXPECT_EQ(publish->filestype().size(), 6u);
    EXPECT_EQ(publish->addPicArray().size(), 6u);
    EXPECT_EQ(publish->tiles().size(), 6u);
    EXPECT_EQ(publish->addPicArray()[2], blue) << "a picture without a handed tile shows itself";
    EXPECT_EQ(publish->tileStrip()->contentSize().width, 6 * 80);
    // Pictures saved in the same second keep their own files.
    std::set<std::string> names(publish->files().begin(), publish->files().end());
    EXPECT_EQ(names.size(), 6u);
    for (const auto& path : publish->files())
        EXPECT_TRUE(std::filesystem::exists(path)) << path;

    // Deleting the middle one of the first three.
    const auto kept = publish->files();
    ASSERT_TRUE(h.screen().tap(std::static_pointer_cast<View>(publish->tiles()[1]->deleteButton())));
    ASSERT_EQ(publish->files().size(), 5u);
    EXPECT_EQ(publish->files()[0], kept[0]);
    EXPECT_EQ(publish->files()[1], kept[2]);
    EXPECT_EQ(publish->addPicArray()[1], blue);
    EXPECT_EQ(publish->tiles()[0]->frame().x(), 10);
    EXPECT_EQ(publish->tiles()[1]->frame().x(), 90);
    EXPECT_TRUE(std::filesystem::exists(kept[1])) << "the saved file stays";
}

TEST_F(PublishHomeworkTest, TileCaptionsCountWholeKilobytes) {
    struct Case {
        std::uintmax_t bytes;
        const char* caption;
    };
    const auto path = h.app().home() / "size.bin";
    for (const Case& c :
         {Case{500, "0KB"}, Case{1048575, "1023KB"}, Case{1048576, "1.00MB"}, Case{1572864 + 1023, "1.50MB"}}) {
        std::filesystem::resize_file((std::ofstream(path), path), c.bytes);
        EXPECT_EQ(Publish::fileSizeAtPath(path.string()), c.caption) << c.bytes;
    }
    EXPECT_EQ(Publish::fileSizeAtPath((h.app().home() / "gone.png").string()), "");
}

} // namespace
