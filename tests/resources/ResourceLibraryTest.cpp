// The teacher's resource library: filed resources listed by day from the local store, the day delete, and
// the ways in to the screens that add and open resources.
#include "platform/core/Config.h"
#include "platform/core/Url.h"
#include "platform/media/Camera.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "resources/KWchangeDirectoryViewController.h"
#include "resources/MyTableViewCell.h"
#include "tests/resources/LibraryFixture.h"
#include "tests/support/ListRows.h"
#include "tests/support/NoCameraAlert.h"
#include "tests/support/TinyVideo.h"

namespace {

using namespace platform;
using Sections = std::vector<std::vector<std::string>>;

class ResourceLibraryTest : public LibraryFixture {
protected:
    std::shared_ptr<MyTableViewCell> cell(int section, int row) {
        return scrollToCell<MyTableViewCell>(*table(), {section, row});
    }
    // Taps "删除记录" under the day of that section (the button's tag is its section).
    bool tapDeleteDay(int section) {
        // Scrolled into view first, as a person scrolls to a day further down.
        table()->scrollToRowAtIndexPath({section, table()->numberOfRowsInSection(section) - 1},
                                        TableViewScrollPosition::Bottom, false);
        for (const auto& button : h.screen().findAll("删除记录"))
            if (button->tag() == section)
                return h.screen().tap(button);
        return false;
    }
};

TEST_F(ResourceLibraryTest, FiledResourcesAreListedByDayNewestFirstEachDayClosedByItsDeleteRow) {
    // Oldest first, as they were filed: two of 3 March, one of 2 March, one more of 3 March.
    file({.time = "20240303080000", .name = "早读"});
    file({.time = "20240303090000", .name = "课文朗读", .type = "audio"});
    file({.time = "20240302100000", .name = "板书"});
    const auto thumb = documents() / "t.png";
    std::filesystem::copy_file(Config::assetsDir() / "demo" / "album" / "Saved Photos" / "IMG_0002.png", thumb);
    file({.time = "20240303110000", .name = "实验", .type = "video", .thumb = thumb.string()});
    // Not shown: a recording not yet filed, another teacher's, and a row written as a student.
    file({.time = "20240303120000", .name = "未归档", .type = "audio", .state = "0"});
    file({.time = "20240303120000", .name = "别人的", .userId = "t9999"});
    file({.time = "20240303120000", .name = "学生的", .userType = "1"});
    openLibrary();
    ASSERT_TRUE(library);

    EXPECT_EQ(library->title(), "手机资源");
    EXPECT_EQ(shownSections(), (Sections{{"实验", "-"}, {"板书", "-"}, {"课文朗读", "早读", "-"}}));
    EXPECT_EQ(table()->rectForRowAtIndexPath({2, 0}).height(), 80);
    EXPECT_EQ(table()->rectForRowAtIndexPath({2, 1}).height(), 80);
    EXPECT_EQ(table()->rectForRowAtIndexPath({2, 2}).height(), 20);
    EXPECT_TRUE(h.screen().isShowing("第一单元"));

    // Only the first row of a day shows the day and the month.
    EXPECT_EQ(cell(2, 0)->dateLab()->text(), "3");
    EXPECT_EQ(cell(2, 0)->monthLab()->text(), "3月");
    EXPECT_FALSE(cell(2, 0)->dateLab()->isHidden());
    EXPECT_TRUE(cell(2, 1)->dateLab()->isHidden());
    EXPECT_TRUE(cell(2, 1)->monthLab()->isHidden());
    EXPECT_EQ(cell(1, 0)->dateLab()->text(), "2");

    // The picture: the recording's icon, a video's thumbnail file.
    EXPECT_EQ(cell(2, 0)->imgView()->image()->name(), "音频缩略图");
    ASSERT_TRUE(cell(0, 0)->imgView()->image());
    EXPECT_EQ(cell(0, 0)->imgView()->image()->path(), documents() / "t.png");

    EXPECT_FALSE(h.screen().findAllByPicture("提示").size());
    EXPECT_TRUE(h.screen().isShowing("上传记录:"));
}

// Short, zero and unreadable times come from old or foreign rows: each is listed on its own, the day and
// month read from what is there, and a day delete never reaches past the rows of that very day.
TEST_F(ResourceLibraryTest, ShortAndZeroTimesAreListedAndTheirDayTextsGuarded) {
    struct Case {
        const char* time;
        const char* day;
        const char* month;
    } cases[] = {
        {"", "", ""},
        {"2024", "", ""},
        {"2024030", "", ""},
        {"00000000000000", "0", "0月"},
        {"2024ab05", "5", "0月"},
        {"20240305", "5", "3月"},
    };
    int n = 0;
    for (const auto& c : cases)
        file({.time = c.time, .name = "r" + std::to_string(n++)});
    openLibrary();
    ASSERT_EQ(table()->numberOfSections(), 6);
    for (int i = 0; i < 6; ++i) {
        const auto& c = cases[5 - i]; // newest first
        SCOPED_TRACE(c.time);
        EXPECT_EQ(cell(i, 0)->dateLab()->text(), c.day);
        EXPECT_EQ(cell(i, 0)->monthLab()->text(), c.month);
        EXPECT_EQ(KWMobilePhoneResourceViewController::dayAndMonthTexts(c.time),
                  (std::pair<std::string, std::string>{c.day, c.month}));
    }
}

TEST_F(ResourceLibraryTest, ADayDeleteNeedsATimeThatHoldsADay) {
    file({.time = "2024", .name = "短"}); // prefix "2024" would reach every 2024 row
    file({.time = "20240305090000", .name = "三月五日"});
    file({.time = "00000000", .name = "零"});
    file({.time = "20240306090000", .name = "三月六日"});
    openLibrary();
    ASSERT_EQ(shownSections(), (Sections{{"三月六日", "-"}, {"零", "-"}, {"三月五日", "-"}, {"短", "-"}}));

    auto deleteSection = [&](int section) { ASSERT_TRUE(tapDeleteDay(section) && h.screen().tap("确定")); };
    deleteSection(3); // "2024": nothing goes
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"三月五日", "三月六日", "短", "零"}));
    deleteSection(1); // "00000000": only that day
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"三月五日", "三月六日", "短"}));
    EXPECT_EQ(shownSections(), (Sections{{"三月六日", "-"}, {"三月五日", "-"}, {"短", "-"}}));
}

TEST_F(ResourceLibraryTest, DeletingADayRemovesOnlyThisTeachersFiledRowsOfThatDayFromTheStore) {
    file({.time = "20240303080000", .name = "甲", .sourceUrl = documentsFile("甲.jpg").string()});
    file({.time = "20240302080000", .name = "乙"});
    file({.time = "20240303090000", .name = "丙"});
    file({.time = "20240303100000", .name = "录音未归档", .type = "audio", .state = "0"});
    file({.time = "20240303100000", .name = "别人的", .userId = "t9999"});
    openLibrary();
    ASSERT_EQ(shownSections(), (Sections{{"丙", "-"}, {"乙", "-"}, {"甲", "-"}}));

    // Cancelled first: nothing goes.
    ASSERT_TRUE(tapDeleteDay(0));
    EXPECT_TRUE(h.screen().isShowing("确定要删除吗"));
    ASSERT_TRUE(h.screen().tap("取消"));
    EXPECT_EQ(shownSections().size(), 3u);

    // The first section's day is 3 March: both of its sections go, nothing is sent to the server.
    const auto requests = h.server().requestCount();
    ASSERT_TRUE(tapDeleteDay(0));
    ASSERT_TRUE(h.screen().tap("确定"));
    EXPECT_EQ(shownSections(), (Sections{{"乙", "-"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"乙", "录音未归档"}));
    EXPECT_EQ(h.server().requestCount(), requests);
    EXPECT_TRUE(std::filesystem::exists(documents() / "甲.jpg")) << "no file is removed";

    ASSERT_TRUE(h.screen().tap("删除记录"));
    ASSERT_TRUE(h.screen().tap("确定"));
    EXPECT_TRUE(shownSections().empty());
    EXPECT_FALSE(h.screen().findAllByPicture("提示").empty()) << "the empty-list picture";
}

TEST_F(ResourceLibraryTest, AnEmptyLibraryShowsItsPictureAndNoRecordHeading) {
    openLibrary();
    EXPECT_FALSE(h.screen().findAllByPicture("提示").empty());
    EXPECT_FALSE(h.screen().isShowing("上传记录:"));
    EXPECT_TRUE(h.screen().isShowing("添加资源:"));
    for (const char* label : {"音频资源", "图片资源", "视频资源"})
        EXPECT_TRUE(h.screen().isShowing(label)) << label;
}

TEST_F(ResourceLibraryTest, ARecordingOpensItsPlayerAndAPictureOrVideoItsPreview) {
    standIn("KWSoundPlayViewController");
    file({.time = "20240303080000", .name = "照片", .sourceUrl = "/d/p.jpg", .thumb = ""});
    file({.time = "20240303090000", .name = "录音", .type = "audio", .sourceUrl = "/d/r.mp3"});
    openLibrary();

    ASSERT_TRUE(h.screen().tap("录音"));
    ASSERT_TRUE(opened["KWSoundPlayViewController"]);
    EXPECT_EQ(top(), opened["KWSoundPlayViewController"]);
    EXPECT_EQ(opened["KWSoundPlayViewController"]->properties(),
              (Json{{"_strPathUrl", "/d/r.mp3"}, {"_fileID", "F-录音"}, {"fileUrl", "http://files/录音"}}));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    backToLibrary();

    ASSERT_TRUE(h.screen().tap("照片"));
    auto preview = std::dynamic_pointer_cast<KWchangeDirectoryViewController>(top());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->fileID(), "F-照片");
    EXPECT_EQ(preview->fileUrl(), "/d/p.jpg");
    EXPECT_EQ(preview->flag(), "image");
    EXPECT_EQ(preview->fileType(), "image");
    EXPECT_EQ(preview->downloadUrl(), "http://files/照片");
    EXPECT_EQ(preview->fileTime(), "20240303080000");
    EXPECT_TRUE(preview->hidesBottomBarWhenPushed());

    // The closing row of a day opens nothing.
    backToLibrary();
    ASSERT_TRUE(scrollAndTapRow(*table(), {0, 2}));
    EXPECT_EQ(top(), library);
}

TEST_F(ResourceLibraryTest, TheAddSheetsLeadToTheRecorderTheKeptSoundListAndTheAlbumPicker) {
    standIn("FenkAssetsPickerControllerOne");
    openLibrary();

    ASSERT_TRUE(h.screen().tap("more_button_res_audio_normal"));
    ASSERT_TRUE(h.screen().tap("录制声音"));
    EXPECT_EQ(top()->className(), "KWSoundLocalViewController");
    EXPECT_EQ(top()->title(), "录音");
    auto recorder = top();
    backToLibrary();
    ASSERT_TRUE(h.screen().tap("more_button_res_audio_normal") && h.screen().tap("录制声音"));
    EXPECT_NE(top(), recorder) << "a new recorder each time";
    backToLibrary();

    ASSERT_TRUE(h.screen().tap("more_button_res_audio_normal") && h.screen().tap("从手机选择"));
    auto list = top();
    EXPECT_EQ(list->className(), "KWSoundFromListViewController");
    EXPECT_EQ(list->title(), "录音列表");
    backToLibrary();
    ASSERT_TRUE(h.screen().tap("more_button_res_audio_normal") && h.screen().tap("从手机选择"));
    EXPECT_EQ(top(), list) << "the same list every time";
    backToLibrary();

    const struct {
        const char* button;
        int photos;
        int videos;
    } pickers[] = {{"more_button_res_photo_normal", 100, 0}, {"more_button_res_video_normal", 0, 1}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.button);
        ASSERT_TRUE(h.screen().tap(p.button) && h.screen().tap("从手机选择"));
        ASSERT_EQ(top(), opened["FenkAssetsPickerControllerOne"]);
        EXPECT_EQ(opened["FenkAssetsPickerControllerOne"]->properties(),
                  (Json{{"maximumNumberOfSelectionPhoto", p.photos}, {"maximumNumberOfSelectionVideo", p.videos}}));
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
        backToLibrary();
    }

    // Cancelling a sheet opens nothing.
    ASSERT_TRUE(h.screen().tap("more_button_res_video_normal") && h.screen().tap("取消"));
    EXPECT_EQ(top(), library);
}

TEST_F(ResourceLibraryTest, TheCameraHandsItsPhotoOrItsVideoAsAProperFileAddressToThePreview) {
    standIn("ImageSeeViewController");
    auto& config = h.app().context().config();
    const auto photo = Config::assetsDir() / "demo" / "album" / "Saved Photos" / "IMG_0001.png";
    const auto folder = h.app().context().sandbox().tmp() / "camera roll #1";
    std::filesystem::create_directories(folder);
    const auto video = folder / "movie 1.mp4";
    ASSERT_EQ(writeTinyVideo(video, 20), "");
    openLibrary();

    // Nothing configured: the camera is cancelled and the library stays.
    ASSERT_TRUE(h.screen().tap("more_button_res_photo_normal") && h.screen().tap("拍摄照片"));
    h.settle();
    EXPECT_EQ(top(), library);

    config.set(Camera::kPhotoKey, photo.string());
    ASSERT_TRUE(h.screen().tap("more_button_res_photo_normal") && h.screen().tap("拍摄照片"));
    ASSERT_TRUE(h.app().runUntil([&] { return top() != library; }));
    auto preview = opened["ImageSeeViewController"];
    ASSERT_EQ(top(), preview);
    EXPECT_EQ(preview->properties()["_image"], photo.string());
    EXPECT_EQ(preview->view()->backgroundColor(), Color::white());
    backToLibrary();

    config.set(Camera::kVideoKey, video.string());
    ASSERT_TRUE(h.screen().tap("more_button_res_video_normal") && h.screen().tap("拍摄录像"));
    ASSERT_TRUE(h.app().runUntil([&] { return top() != library; }));
    preview = opened["ImageSeeViewController"];
    ASSERT_EQ(top(), preview);
    const std::string address = json::text(preview->properties(), "videoUrl");
    EXPECT_EQ(address.rfind("file:///", 0), 0u) << address;
    const std::filesystem::path recorded = url::filePath(address);
    EXPECT_TRUE(std::filesystem::is_regular_file(recorded)) << address;
    EXPECT_EQ(std::filesystem::file_size(recorded), std::filesystem::file_size(video));
    const auto still = Image::fromFile(json::text(preview->properties(), "_image"));
    ASSERT_TRUE(still) << "the still at one second";
    EXPECT_LE(still->pixelSize().width, 600);
}

// A phone without a camera: the picture item shows "该设备不支持拍照" with "确定", and so does the video item;
// neither opens a screen.
TEST_F(ResourceLibraryTest, WithoutACameraBothCameraItemsSayTheDeviceCannotTakePhotos) {
    standIn("ImageSeeViewController");
    auto& config = h.app().context().config();
    config.set(Camera::kPhotoKey, (Config::assetsDir() / "demo" / "album" / "Saved Photos" / "IMG_0001.png").string());
    config.set(Camera::kAvailabilityKey, Camera::kNoCamera);
    openLibrary();
    for (const auto& [button, item] : {std::pair{"more_button_res_photo_normal", "拍摄照片"},
                                       std::pair{"more_button_res_video_normal", "拍摄录像"}}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(h.screen().tap(button) && h.screen().tap(item)) << h.screen().lastError();
        h.settle();
        ASSERT_TRUE(closeNoCameraAlert(h.screen()));
        EXPECT_EQ(top(), library);
        EXPECT_FALSE(opened.count("ImageSeeViewController"));
    }
}

// What a person does: records through the library's audio sheet; once the recording is filed (as the
// unit chooser files it) the library lists it on coming back.
TEST_F(ResourceLibraryTest, ARecordingMadeFromTheLibraryIsListedOnceFiled) {
    openLibrary();
    ASSERT_TRUE(h.screen().tap("more_button_res_audio_normal") && h.screen().tap("录制声音"));
    ASSERT_TRUE(h.screen().tap("按下"));
    h.screen().advance(2);
    ASSERT_TRUE(h.screen().tap("结束"));
    ASSERT_TRUE(h.app().runUntil([&] { return top()->className() == "KWSoundPlayViewController"; }));
    const auto recordings =
        SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", AppHarness::kTeacherAccount);
    ASSERT_EQ(recordings.size(), 1u);
    const auto row = recordings[0][0];
    backToLibrary();
    EXPECT_TRUE(shownSections().empty()) << "not filed yet";

    ASSERT_TRUE(SQlite3::defaultDBManager()->updateWitype("audio", "F77", row.sourceurl, "人教版", "e1", "第二单元",
                                                          "u2", "http://files/F77", "2"));
    reappear();
    EXPECT_EQ(shownSections(), (Sections{{row.filename, "-"}}));
    EXPECT_TRUE(h.screen().isShowing("第二单元"));
}

} // namespace

namespace {

// A filed recording opens its player, whose edit sheet renames and deletes it; the library follows.
TEST_F(ResourceLibraryTest, AFiledRecordingIsRenamedAndDeletedFromItsPlayer) {
    h.server().on("/v2/SetMyFileName", FakeServer::json({{"state", "1"}}));
    h.server().on("/v2/DelMyFileName", FakeServer::json({{"state", "1"}}));
    const auto mp3 = documentsFile("20240303090000.mp3");
    file({.time = "20240303090000", .name = "朗读", .type = "audio", .fid = "F3", .sourceUrl = mp3.string()});
    file({.time = "20240303100000", .name = "未归档", .type = "audio", .state = "0"});
    openLibrary();

    ASSERT_TRUE(h.screen().tap("朗读"));
    ASSERT_EQ(top()->className(), "KWSoundPlayViewController");
    ASSERT_TRUE(h.screen().tap("修改") && h.screen().tap("重命名") && h.screen().type("重命名", "课文朗读") &&
                h.screen().tap("确定"));
    ASSERT_TRUE(h.app().runUntil([&] { return h.screen().hudText() == "修改成功"; }));
    EXPECT_EQ(h.server().lastRequest("/v2/SetMyFileName")->field("FID"), "F3");
    h.screen().advance(3);
    ASSERT_TRUE(h.screen().tap("修改") && h.screen().tap("删除") && h.screen().tap("确定"));
    ASSERT_TRUE(h.app().runUntil([&] { return top() == library; }));
    EXPECT_TRUE(shownSections().empty());
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_EQ(storedNames(), std::vector<std::string>{"未归档"});
}

} // namespace
