// The compose screen over the class tab: text and photos from the camera and the album, the chunked upload
// to the fake file service, "SetFeedFileKey", the feed's reload, and every way a send can fail.
#include "circle/MYTextView.h"
#include "platform/media/Camera.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "tests/circle/ComposeScreen.h"
#include "tests/support/BadReplies.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWUpdateTableData.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using namespace platform;
using ::testing::ElementsAre;

class ComposeTest : public ComposeScreen {};

TEST_F(ComposeTest, ATextWithoutPhotosIsPostedAtOnceAndTheFeedReloads) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    EXPECT_EQ(top(), compose);
    EXPECT_TRUE(h.screen().isShowing("新鲜事"));
    ASSERT_TRUE(h.screen().type("请输入内容", "明天春游 ")) << h.screen().lastError();
    EXPECT_TRUE(compose->textView()->tipLabel()->isHidden()) << "the placeholder hides while there is text";
    const std::size_t pages = h.server().requestCount(kQuans);
    ASSERT_TRUE(send(compose));

    ASSERT_EQ(h.server().requestCount(kPost), 1u);
    const auto post = *h.server().lastRequest(kPost);
    // The text as typed, trailing blank included.
    EXPECT_EQ(post.form, (FakeServer::Fields{{"Userid", AppHarness::kTeacherAccount},
                                             {"Type", "11"},
                                             {"GradeClass", "2014001,2014002"},
                                             {"Content", "明天春游 "},
                                             {"Sign", "1"}}));
    EXPECT_EQ(files.count(FakeFileService::Step::Exist), 0u) << "no upload without photos";
    EXPECT_EQ(top(), feed()) << "the screen closes";
    ASSERT_TRUE(settled());
    EXPECT_GT(h.server().requestCount(kQuans), pages) << "the class tab loads its first page again";
}

TEST_F(ComposeTest, ALongTextKeepsItsEndInView) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    auto text = compose->textView();
    // Twenty-two characters a line: eleven lines stay below 200 points, twelve reach them.
    std::string line;
    for (int i = 0; i < 22; ++i)
        line += "字";
    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += line;
    // After each change the whole text is scrolled into view: one line fits, a taller text shows its end,
    // below the 200 points and past them alike.
    ASSERT_TRUE(h.screen().type(text, line));
    EXPECT_EQ(text->contentOffset().y, 0);
    const auto showsTheEnd = [&] {
        const double end = text->sizeThatFits({text->bounds().width(), 0}).height;
        // Within the point the content height is rounded up by.
        return text->contentOffset().y > 0 && std::abs(text->contentOffset().y + text->bounds().height() - end) < 1;
    };
    ASSERT_TRUE(h.screen().clear(text));
    ASSERT_TRUE(h.screen().type(text, eleven));
    EXPECT_TRUE(showsTheEnd()) << text->contentOffset().y;
    ASSERT_TRUE(h.screen().type(text, line));
    EXPECT_TRUE(showsTheEnd()) << text->contentOffset().y;
    EXPECT_NE(text->contentOffset().y, MYTextView::kScrollFromHeight);
    ASSERT_TRUE(h.screen().clear(text));
    EXPECT_FALSE(text->tipLabel()->isHidden()) << "the placeholder is back";
}

TEST_F(ComposeTest, OnlyBlanksAndNoPhotosAsksForAText) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    // Blanks, line ends, full-width (U+3000), no-break (U+00A0) and em (U+2003) spaces are all white space.
    for (const char* blanks : {"  \n ", "\u3000\u3000", " \u00A0\t\u2003"}) {
        SCOPED_TRACE(blanks);
        // The placeholder is gone once a text is in: the text view itself is cleared and typed into.
        ASSERT_TRUE(h.screen().clear(compose->textView()));
        ASSERT_TRUE(h.screen().type(compose->textView(), blanks));
        ASSERT_TRUE(h.screen().tap(h.screen().findAllByPicture(NRComposePhotosViewController::kSendPicture).at(0)));
        EXPECT_EQ(h.screen().alertText(), "警告 / 请写入动态内容");
        ASSERT_TRUE(h.screen().tapAlertButton("确定"));
        h.screen().runUntilIdle();
        EXPECT_EQ(h.server().requestCount(kPost), 0u);
        EXPECT_FALSE(compose->isSending()) << "another try may follow";
        EXPECT_EQ(top(), compose);
    }
}

TEST_F(ComposeTest, ACameraPhotoIsScaledUploadedAndPostedWithBlanksAsItsText) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "  "));
    ASSERT_TRUE(addFromCamera()) << h.screen().lastError();
    ASSERT_EQ(compose->selectedImages().size(), 1u);
    EXPECT_EQ(compose->selectedImages()[0]->pixelSize(), (Size{1000, 750}));
    EXPECT_TRUE(compose->selectedImagePaths().empty()) << "a camera photo has no library address";
    ASSERT_TRUE(send(compose));

    ASSERT_EQ(h.server().requestCount(kPost), 1u);
    const auto post = *h.server().lastRequest(kPost);
    // "files" comes after the text; what it holds is read below.
    EXPECT_EQ(post.form, (FakeServer::Fields{{"Userid", AppHarness::kTeacherAccount},
                                             {"Type", "12"},
                                             {"GradeClass", "2014001,2014002"},
                                             {"Content", "  "},
                                             {"files", post.field("files")},
                                             {"Sign", "1"}}));
    const auto list = postedFiles();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["fileextension"], "jpg");
    EXPECT_EQ(list[0]["filetype"], "12");
    EXPECT_THAT(json::text(list[0], "filename"), ::testing::MatchesRegex("[0-9]+[0-9]{4}"));
    const auto stored = files.storedFile(json::text(list[0], "filekey"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::text(list[0], "filesize"), std::to_string(stored->size()));
    EXPECT_EQ(pixelSize(*stored), (Size{1000, 750}));
    EXPECT_EQ(top(), feed());
}

// A phone without a camera: the camera choice does nothing, no alert and no picture.
TEST_F(ComposeTest, WithoutACameraTheCameraChoiceDoesNothing) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    h.app().context().config().set(Camera::kAvailabilityKey, Camera::kNoCamera);
    ASSERT_TRUE(addFromCamera()) << h.screen().lastError();
    EXPECT_TRUE(compose->selectedImages().empty());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(top(), compose);
}

TEST_F(ComposeTest, CameraPicturesKeepTheirShapeWithinAThousandPixels) {
    struct Case {
        Size taken, kept;
    };
    for (const Case& c :
         {Case{{3264, 2448}, {1000, 750}}, Case{{2448, 3264}, {750, 1000}}, Case{{800, 600}, {800, 600}},
          Case{{1000, 1000}, {1000, 1000}}, Case{{1001, 1001}, {1000, 1000}}}) {
        auto taken = Image::fromData(ImageCodec::jpegData(*Image::fromColor(Color::red(), c.taken), 0.9));
        auto kept = NRComposePhotosViewController::scaleImage(taken);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->pixelSize(), c.kept) << c.taken.width << " x " << c.taken.height;
        EXPECT_EQ(kept->format(), "png") << "redrawn as a bitmap";
    }
}

// The 0.75 JPEG is the only loss before the upload: a picture that keeps its size keeps the pixels that
// JPEG left, and a scaled one keeps the upright shape.
TEST_F(ComposeTest, TheRedrawOfACameraPictureAddsNoLossOfItsOwn) {
    // A detailed picture, so that a second JPEG encoding would change pixels.
    constexpr int width = 64, height = 48;
    std::vector<std::uint8_t> rgb(std::size_t(width * height * 3));
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = std::uint8_t((i * 7919u) % 251u);
    auto taken = Image::fromData(ImageCodec::pngFromRgb(rgb.data(), width, height, width * 3));
    ASSERT_TRUE(taken);
    auto kept = NRComposePhotosViewController::scaleImage(taken);
    ASSERT_TRUE(kept);
    auto throughJpeg = Image::fromData(ImageCodec::jpegData(*taken, NRComposePhotosViewController::kCameraJpegQuality));
    ASSERT_TRUE(throughJpeg);
    EXPECT_EQ(ImageCodec::pngData(*kept), ImageCodec::pngData(*throughJpeg));
}

TEST_F(ComposeTest, NinePhotosFromTheAlbumAreUploadedInOrderAndTheAddButtonThenRefuses) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "九张"));
    ASSERT_TRUE(addFromAlbum({1, 2, 3, 4, 5, 6, 7, 8, 9})) << h.screen().lastError();
    ASSERT_EQ(compose->selectedImages().size(), 9u);
    ASSERT_EQ(compose->selectedImagePaths().size(), 9u);
    EXPECT_EQ(compose->selectedImagePaths()[0], "assets-library://Saved Photos/IMG_0001.jpg");
    // The strip: the newest photo first, the add button last, four to a row.
    const auto& strip = compose->photosView()->subviews();
    ASSERT_EQ(strip.size(), 10u);
    EXPECT_EQ(strip.back().get(), compose->photosView()->addImageBtn().get());
    auto first = std::dynamic_pointer_cast<ImageView>(strip.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image(), compose->selectedImages().back()) << "the newest photo first";
    const double side = (compose->photosView()->bounds().width() - 50) / 4;
    EXPECT_TRUE(sameRect(strip[5]->frame(), {(side + 10) * 1 + 10, side + 10, side, side}));
    EXPECT_EQ(strip[5]->tag(), 5);

    ASSERT_TRUE(tapAddButton(compose));
    EXPECT_EQ(h.screen().hudText(), "最多选择9张");
    EXPECT_TRUE(ActionSheet::visibleSheets().empty());
    h.screen().advance(UIViewControllerExtend::kResultHUDSeconds);

    ASSERT_TRUE(send(compose));
    const auto list = postedFiles();
    ASSERT_EQ(list.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto stored = files.storedFile(json::text(list[i], "filekey"));
        ASSERT_TRUE(stored) << i;
        // Library pictures are fitted to the full screen: photo i is 700 + i pixels wide, in pick order.
        const auto size = pixelSize(*stored);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 640) << i;
        EXPECT_NEAR(size->height, std::round(500.0 * 640 / (701.0 + double(i))), 1) << i;
    }
    EXPECT_EQ(top(), feed());
}

TEST_F(ComposeTest, AFailedUploadPostsNothingKeepsEverythingAndASecondSendPostsAllPhotos) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "三张"));
    ASSERT_TRUE(addFromAlbum({1, 5, 9}));
    // The first photo's init is refused at its first try and all five retries; the others go through.
    files.inject(FakeFileService::Step::Init, FakeFileService::Fault::Refuse, 6);
    ASSERT_TRUE(send(compose));
    EXPECT_TRUE(sawHud("文件上传失败"));
    h.screen().advance(NRComposePhotosViewController::kAfterUploadSeconds);
    EXPECT_EQ(h.screen().hudText(), "") << "the failure shows for a quarter of a second";
    EXPECT_EQ(h.server().requestCount(kPost), 0u);
    EXPECT_EQ(files.storedCount(), 2u);
    EXPECT_EQ(compose->uploadFiles().size(), 2u);
    EXPECT_EQ(top(), compose);
    EXPECT_FALSE(compose->requestView()) << "the upload overlay is gone";
    EXPECT_EQ(compose->textView()->text(), "三张");
    EXPECT_EQ(compose->selectedImages().size(), 3u);

    huds.clear();
    ASSERT_TRUE(send(compose));
    EXPECT_FALSE(sawHud("文件上传失败"));
    ASSERT_EQ(h.server().requestCount(kPost), 1u);
    const auto list = postedFiles();
    ASSERT_EQ(list.size(), 3u) << "one entry per photo, the two stored before found again";
    for (const auto& entry : list)
        EXPECT_TRUE(files.storedFile(json::text(entry, "filekey"))) << entry.dump();
    EXPECT_EQ(top(), feed());
}

TEST_F(ComposeTest, SendIsIgnoredWhileASendIsOnItsWay) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "只发一次"));
    auto sendButton = h.screen().findAllByPicture(NRComposePhotosViewController::kSendPicture).at(0);
    ASSERT_TRUE(h.screen().tap(sendButton));
    ASSERT_TRUE(h.screen().tap(sendButton));
    compose->send();
    ASSERT_TRUE(finishSend(compose));
    EXPECT_EQ(h.server().requestCount(kPost), 1u);

    // With photos: the upload is under way on another thread while "发布" is tapped again.
    auto second = std::make_shared<NRComposePhotosViewController>();
    second->setDelegate(feed());
    feed()->navigationController()->pushViewController(second, false);
    h.screen().runUntilIdle();
    ASSERT_TRUE(addFromAlbum({4}));
    sendButton = h.screen().findAllByPicture(NRComposePhotosViewController::kSendPicture).at(0);
    ASSERT_TRUE(h.screen().tap(sendButton));
    EXPECT_TRUE(second->isSending());
    second->send();
    ASSERT_TRUE(finishSend(second));
    EXPECT_EQ(files.count(FakeFileService::Step::Exist), 1u) << "one upload";
    EXPECT_EQ(h.server().requestCount(kPost), 2u);
}

// What the post's reply can be, and what the screen makes of it: only a 2xx JSON object whose "state" is 1
// is a post; a reply that is not says "发布失败", a post that got no reply "连接服务器错误", and both keep the
// screen as it was.
struct PostReply {
    const char* name;
    FakeServer::Reply reply;
    bool posted;
    const char* says = "发布失败";
};

void PrintTo(const PostReply& c, std::ostream* out) {
    *out << c.name;
}

class ComposeReplyTest : public ComposeScreen, public ::testing::WithParamInterface<PostReply> {};

TEST_P(ComposeReplyTest, OnlyAnAcceptedPostClosesTheScreen) {
    const PostReply& c = GetParam();
    h.server().on(kPost, c.reply);
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "照片一张"));
    ASSERT_TRUE(addFromAlbum({2}));
    const std::size_t pages = h.server().requestCount(kQuans);
    ASSERT_TRUE(send(compose));
    ASSERT_EQ(h.server().requestCount(kPost), 1u);
    ASSERT_TRUE(settled());
    if (c.posted) {
        EXPECT_EQ(top(), feed());
        EXPECT_GT(h.server().requestCount(kQuans), pages);
        EXPECT_FALSE(sawHud("发布失败"));
        EXPECT_FALSE(sawHud("连接服务器错误"));
        return;
    }
    EXPECT_TRUE(sawHud(c.says));
    EXPECT_FALSE(sawHud(std::string(c.says) == "发布失败" ? "连接服务器错误" : "发布失败"));
    EXPECT_EQ(top(), compose);
    EXPECT_EQ(h.server().requestCount(kQuans), pages) << "nothing new to show";
    EXPECT_EQ(compose->textView()->text(), "照片一张");
    EXPECT_EQ(compose->selectedImages().size(), 1u);
    EXPECT_FALSE(compose->isSending());
    // The person tries again, once the HUD has gone, and the server takes it.
    h.screen().advance(UIViewControllerExtend::kResultHUDSeconds);
    h.server().on(kPost, FakeServer::json({{"state", 1}}));
    ASSERT_TRUE(send(compose));
    EXPECT_EQ(h.server().requestCount(kPost), 2u);
    EXPECT_EQ(top(), feed());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ComposeReplyTest,
    ::testing::Values(PostReply{"StateText1", FakeServer::json({{"state", "1"}}), true},
                      PostReply{"StateNumber1", FakeServer::json({{"state", 1}}), true},
                      PostReply{"Refused", FakeServer::json({{"state", "0"}, {"msg", "不能发布"}}), false},
                      PostReply{"StateTwo", FakeServer::json({{"state", "2"}}), false},
                      PostReply{"Status500WithState1", FakeServer::json({{"state", "1"}}, 500), false},
                      PostReply{"Status302WithState1", FakeServer::json({{"state", "1"}}, 302), false},
                      PostReply{"Status404", FakeServer::text("Not Found", "text/plain", 404), false},
                      PostReply{"Dropped", FakeServer::fault(FakeServer::Fault::DropConnection), false,
                                "连接服务器错误"}),
    [](const ::testing::TestParamInfo<PostReply>& info) { return std::string(info.param.name); });

class ComposeBadReplyTest : public ComposeScreen, public ::testing::WithParamInterface<BadReply> {};

TEST_P(ComposeBadReplyTest, ABadReplyIsNeverTakenForAPost) {
    const BadReply& bad = GetParam();
    installBadReply(h.server(), kPost, bad);
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "坏回复"));
    ASSERT_TRUE(send(compose));
    ASSERT_TRUE(settled());
    // Only "state" is read: a reply whose "state" is "1" is a post whatever its other members hold.
    if (bad.name == "WrongTypes") {
        EXPECT_EQ(top(), feed());
        return;
    }
    EXPECT_TRUE(sawHud(bad.kind == BadReply::Kind::Transport ? "连接服务器错误" : "发布失败")) << bad.name;
    EXPECT_EQ(top(), compose);
    EXPECT_EQ(compose->textView()->text(), "坏回复");
}

// The post keeps the client's 10-second time-out, so the corpus's time-out case is left out.
INSTANTIATE_TEST_SUITE_P(Bad, ComposeBadReplyTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

TEST_F(ComposeTest, AScreenThatHasGoneHearsNothingFromItsUploadOrPost) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().type("请输入内容", "走了"));
    // Two photos that differ once fitted to the screen (so both are stored).
    ASSERT_TRUE(addFromAlbum({1, 9}));
    // The merges take a moment (real time), so the upload ends after the person has left.
    files.inject(FakeFileService::Step::Merge, FakeFileService::Fault::Delay, 2, 0.3);
    ASSERT_TRUE(h.screen().tap(h.screen().findAllByPicture(NRComposePhotosViewController::kSendPicture).at(0)));
    ASSERT_TRUE(compose->isSending());
    // The upload's work holds its overlay until it has ended and told the main queue.
    std::weak_ptr<KWUploadRequestView> uploading = compose->requestView();
    ASSERT_FALSE(uploading.expired());
    // The person leaves while the photos upload.
    ASSERT_TRUE(h.screen().tapBack());
    ASSERT_TRUE(h.screen().tapAlertButton("退出"));
    EXPECT_EQ(top(), feed());
    std::weak_ptr<NRComposePhotosViewController> gone = compose;
    compose.reset();
    ASSERT_TRUE(h.app().runUntil([&] {
        h.screen().advance(0.05);
        return gone.expired();
    }));
    EXPECT_LT(files.storedCount(), 2u) << "the screen went before its upload ended";
    ASSERT_TRUE(h.app().runUntil([&] {
        h.screen().advance(0.05);
        return uploading.expired();
    }));
    EXPECT_EQ(files.storedCount(), 2u);
    h.screen().advance(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().requestCount(kPost), 0u) << "the upload of a screen that went posts nothing";

    // A post on its way when the screen goes is cancelled with it.
    h.server().on(kPost, FakeServer::delayed(0.5, FakeServer::json({{"state", "1"}})));
    auto second = std::make_shared<NRComposePhotosViewController>();
    second->setDelegate(feed());
    feed()->navigationController()->pushViewController(second, false);
    h.screen().runUntilIdle();
    ASSERT_TRUE(h.screen().type("请输入内容", "也走了"));
    const std::size_t before = h.server().requestCount();
    second->send();
    ASSERT_TRUE(h.server().waitForRequests(before + 1));
    const std::size_t pages = h.server().requestCount(kQuans);
    feed()->navigationController()->popToRootViewControllerAnimated(false);
    gone = second;
    second.reset();
    EXPECT_TRUE(gone.expired());
    h.screen().runUntilIdle();
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().requestCount(kQuans), pages) << "no reload from a screen that went";
}

TEST_F(ComposeTest, LeavingAsksFirstOnlyWhenThereIsSomethingToLose) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(h.screen().alertText(), "");
    EXPECT_EQ(top(), feed());

    for (bool withPhoto : {false, true}) {
        compose = std::make_shared<NRComposePhotosViewController>();
        feed()->navigationController()->pushViewController(compose, false);
        h.screen().runUntilIdle();
        if (withPhoto)
            ASSERT_TRUE(addFromCamera());
        else
            ASSERT_TRUE(h.screen().type("请输入内容", "草稿"));
        ASSERT_TRUE(h.screen().tapBack());
        EXPECT_EQ(h.screen().alertText(), "当前内容未保存，确认退出") << withPhoto;
        ASSERT_TRUE(h.screen().tapAlertButton("取消"));
        EXPECT_EQ(top(), compose);
        ASSERT_TRUE(h.screen().tapBack());
        ASSERT_TRUE(h.screen().tapAlertButton("退出"));
        EXPECT_EQ(top(), feed());
    }
}

TEST_F(ComposeTest, TheAlbumPickerAllowsWhatIsLeftOfNine) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(addFromAlbum({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(compose->selectedImages().size(), 7u);
    auto& s = h.screen();
    ASSERT_TRUE(tapAddButton(compose));
    ASSERT_TRUE(s.tapAlertButton("从手机选择"));
    auto picker = std::dynamic_pointer_cast<DQAssetsPickerController>(compose->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumNumberOfSelection(), 2);
    EXPECT_EQ(picker->assetsFilter(), AssetsGroup::Filter::AllPhotos);
    ASSERT_TRUE(s.tap(PhotoAlbum::kSavedPhotos));
    EXPECT_TRUE(s.choosePhoto(photoName(8)));
    EXPECT_TRUE(s.choosePhoto(photoName(9)));
    EXPECT_FALSE(s.choosePhoto(photoName(10)));
    EXPECT_EQ(s.hudText(), "已选中9项");
    s.advance(1);
    ASSERT_TRUE(s.tap("确认"));
    EXPECT_FALSE(compose->presentedViewController()) << "the picker has gone";
    EXPECT_EQ(compose->selectedImages().size(), 9u);
}

// A photo as large as a phone holds (a 108-megapixel panorama saved as PNG) is shown and posted, fitted to
// the full screen; a file past any camera (a PNG bomb) cannot be used, and the alert names it instead of the
// post going without it unsaid.
TEST_F(ComposeTest, ABigPhotoIsPostedAndOneThatCannotBeUsedIsNamed) {
    const auto big = ImageCodec::pngData(*Image::fromColor(Color::blue(), {12000, 9000}));
    ASSERT_FALSE(big.empty());
    std::ofstream(cameraRoll() / "PANO_0001.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    writePngBomb(cameraRoll() / "BOMB_0001.png", 30000);
    PhotoAlbum::shared()->notifyChange();
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    auto& s = h.screen();
    ASSERT_TRUE(tapAddButton(compose));
    ASSERT_TRUE(s.tapAlertButton(NRComposePhotosViewController::kAlbumTitle));
    ASSERT_TRUE(s.tap(PhotoAlbum::kSavedPhotos));
    for (const char* name : {"IMG_0001.jpg", "PANO_0001.png", "BOMB_0001.png"})
        ASSERT_TRUE(s.choosePhoto(name)) << name << ": " << s.lastError();
    ASSERT_TRUE(s.tap("确认"));
    ASSERT_TRUE(settledUi());
    EXPECT_EQ(s.alertText(), "提示 / 图片 BOMB_0001.png 无法读取，已略过");
    ASSERT_TRUE(s.tapAlertButton("好的"));
    ASSERT_EQ(compose->selectedImages().size(), 2u);
    EXPECT_EQ(compose->selectedImagePaths()[1], "assets-library://Saved Photos/PANO_0001.png");

    ASSERT_TRUE(send(compose));
    const auto list = postedFiles();
    ASSERT_EQ(list.size(), 2u);
    const auto stored = files.storedFile(json::text(list[1], "filekey"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(pixelSize(*stored), (Size{640, 480}));
}

TEST_F(ComposeTest, CancellingThePickerAddsNothing) {
    auto compose = openCompose();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(tapAddButton(compose));
    ASSERT_TRUE(h.screen().tapAlertButton("从手机选择"));
    ASSERT_TRUE(h.screen().tap("取消"));
    EXPECT_FALSE(compose->presentedViewController());
    EXPECT_TRUE(compose->selectedImages().empty());
    // The sheet's own cancel does nothing either.
    ASSERT_TRUE(tapAddButton(compose));
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    EXPECT_FALSE(compose->presentedViewController());
    EXPECT_TRUE(compose->selectedImages().empty());
}

TEST_F(ComposeTest, OpenedByClassNameItReloadsTheListUnderIt) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Teacher, page(Json::array())));
    ASSERT_TRUE(KWScreenRegistry::shareInstance()->has("NRComposePhotosViewController"));
    ASSERT_TRUE(h.screen().open("NRComposePhotosViewController")) << h.screen().lastError();
    auto compose = std::dynamic_pointer_cast<NRComposePhotosViewController>(top());
    ASSERT_TRUE(compose);
    EXPECT_FALSE(compose->delegate());
    EXPECT_TRUE(std::dynamic_pointer_cast<KWUpdateTableData>(feed())) << "the class tab takes the reload";
    ASSERT_TRUE(h.screen().type("请输入内容", "按名字打开"));
    const std::size_t pages = h.server().requestCount(kQuans);
    ASSERT_TRUE(send(compose));
    EXPECT_EQ(top(), feed());
    ASSERT_TRUE(settled());
    EXPECT_GT(h.server().requestCount(kQuans), pages);
}

} // namespace
