/*
 * Covers a student handing in an answer from the homework detail, against a fake upload API and a
 * fake chunked file service that share one signing key. The fixture writes three JPEGs into the
 * saved-photos album, counts converter-added notifications, and offers helpers that walk detail →
 * answer button → album picker or camera → preview, then tap upload and serve the app until it
 * ends. Album photos go one by one as whole files: CheckUpload first, then SetUserTask, each with
 * the file as the POST body and stored as rows in the local database. Camera photos and videos go
 * through the file service and are handed in by key with SetUserTaskFileKey. A teacher's upload
 * tap instead hands the media to the edition chooser.
 */
#include "homework/HomeworkScreens.h"
#include "homework/ImageSeeViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Crypto.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "services/KWNotificationNames.h"
#include "services/KWSettingsKeys.h"
#include "services/SQlite3.h"
#include "tests/homework/DetailScreen.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/TinyVideo.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

using platform::Json;

// Asked before each whole-file send; a "state" of "1" means the photo is already on the server and
// stops that photo.
constexpr const char* kCheck = "/up/v2/CheckUpload";
// The whole-file send; serveWholeFiles answers it with a new id for each request.
constexpr const char* kWholeFile = "/up/v2/SetUserTask";
// The hand-in of the chunked road: a form whose "files" field is a JSON list of the stored file
// keys.
constexpr const char* kHandIn = "/up/v2/SetUserTaskFileKey";
// The same key goes to the app's config and to the fake file service, so the service accepts the
// app's signed chunks.
constexpr const char* kKey = "0123456789abcdef";

// A student hands in an answer from the homework detail through the answer preview: album photos as whole
// files, a camera photo or a video through the chunked file service; against the fake upload API.
class AnswerPreviewTest : public DetailScreen {
protected:
    // Setup order matters: config and album files must exist before any test opens the detail,
    // because the picker and the uploader read them then.
    AnswerPreviewTest() {
        auto& config = h.app().context().config();
        // Points the app's chunked uploads at the in-process fake service.
        config.set("fileServiceBase", files.base());
        config.set("uploadSigningKey", kKey);
        const auto roll = h.app().context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
        std::filesystem::create_directories(roll);
        // Widths 801, 802 and 803 make the files tell themselves apart; a later check reads width
        // 802 to prove that IMG_0002 became page one.
        for (int i = 1; i <= 3; ++i) {
            auto bytes = platform::ImageCodec::jpegData(
                *platform::Image::fromColor(platform::Color::blue(), {800.0 + i, 600}), 0.9);
            std::ofstream(roll / ("IMG_000" + std::to_string(i) + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // This shared object serves as the observer's identity for the notification centre; the
        // fixture keeps it for as long as the fixture lives.
        observer = std::make_shared<int>();
        // The counter shows which road an upload took: a tested chunked hand-in raises it to 1,
        // the whole-file road leaves it at 0.
        h.app().context().notifications().addObserver(observer, KWConverterAddedNotification,
                                                      [this](const platform::Notification&) { ++converterAdded; });
    }

    // The student's detail of a picture (or video) homework, the real answer preview registered.
    std::shared_ptr<DetailViewController> openDetail(const std::string& kind = "21") {
        // The task's userid "1001" becomes the first part of the "U" value, "1001|77|" followed by
        // the student.
        answerDetail(detailReply(task(kind, {{"userid", "1001"}})));
        auto screen = open(AppHarness::User::Student, kind);
        registerHomeworkScreens(*KWScreenRegistry::shareInstance());
        return screen;
    }
    // From the detail's answer button through the album picker's preview button.
    std::shared_ptr<ImageSeeViewController> previewAlbum(const std::vector<const char*>& names) {
        auto screen = openDetail();
        // Short-circuits: if the detail, its answer button or the album sheet button fails, the
        // helper returns null before any photo is picked.
        if (!screen || !h.screen().tap(screen->answerButton()) || !h.screen().tapAlertButton("从手机选择"))
            return nullptr;
        h.screen().runUntilIdle();
        // Photos are picked in the order given, and that order becomes the preview's page order.
        for (const char* name : names)
            EXPECT_TRUE(h.screen().choosePhoto(name)) << h.screen().lastError();
        EXPECT_TRUE(h.screen().tap("预览")) << h.screen().lastError();
        h.screen().runUntilIdle();
        return topAs<ImageSeeViewController>();
    }
    // From the detail's camera sheet.
    std::shared_ptr<ImageSeeViewController> previewCamera(bool video) {
        // Kind "23" for a video homework, "21" for a picture one; these match the "filetype"
        // values in the hand-in.
        auto screen = openDetail(video ? "23" : "21");
        if (!screen || !h.screen().tap(screen->answerButton()) ||
            !h.screen().tapAlertButton(video ? "拍摄录像" : "拍摄照片"))
            return nullptr;
        h.screen().runUntilIdle();
        return topAs<ImageSeeViewController>();
    }
    // Taps upload and serves the app until the upload has ended, one way or the other.
    void upload(const std::shared_ptr<ImageSeeViewController>& preview) {
        ASSERT_TRUE(h.screen().tap(preview->uploadButton()));
        // Each pass advances the clock by 0.05 s, so timed steps such as HUD delays and delayed
        // replies move on. The loop ends once the preview is neither uploading nor showing a
        // request view.
        ASSERT_TRUE(h.app().runUntil([&] {
            h.screen().advance(0.05);
            return !preview->isUploading() && !preview->requestView();
        }));
        h.screen().runUntilIdle();
    }
    // Flattens the local database's day groups into one list of stored answer resources for this
    // student.
    static std::vector<SQlite3::Row> storedRows() {
        std::vector<SQlite3::Row> rows;
        for (const auto& day : SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("1", "1", kStudent))
            rows.insert(rows.end(), day.begin(), day.end());
        return rows;
    }
    // The whole-file server: CheckUpload answers `checkState`; SetUserTask stores with ids 901, 902, ...
    void serveWholeFiles(const std::string& checkState = "0") {
        h.server().on(kCheck, FakeServer::json({{"state", checkState}}));
        h.server().on(kWholeFile, [this](const FakeServer::Request&) {
            // The counter already includes the request being answered, so the first send gets 901
            // and the second 902.
            const int id = 901 + int(h.server().requestCount(kWholeFile)) - 1;
            return FakeServer::json(
                {{"state", "1"}, {"id", std::to_string(id)}, {"url", "http://f/" + std::to_string(id)}});
        });
    }

    // Built with the same key as the app's config.
    FakeFileService files{kKey};
    std::shared_ptr<int> observer;
    int converterAdded = 0;
};

// The album picks reverse the file order, so page order can be checked against the file names.
TEST_F(AnswerPreviewTest, AlbumPhotosGoOneByOneAsWholeFilesAndAreKeptAsResources) {
    serveWholeFiles();
    auto preview = previewAlbum({"IMG_0002.jpg", "IMG_0001.jpg"});
    ASSERT_TRUE(preview);
    // The title reads page/count: the first of two pages.
    EXPECT_EQ(preview->title(), "1/2");
    auto screen = detail();
    upload(preview);

    const auto checks = h.server().requests(kCheck);
    const auto sends = h.server().requests(kWholeFile);
    // Exactly one check and one send for each photo: nothing is repeated and nothing is skipped.
    ASSERT_EQ(checks.size(), 2u);
    ASSERT_EQ(sends.size(), 2u);
    ASSERT_EQ(preview->mutableArray().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& file = preview->mutableArray()[i];
        const std::string bytes = readFile(file);
        // 0xFF 0xD8 is the JPEG start-of-image marker, so the app re-encodes the pick as JPEG
        // whatever it was.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "JPEG";
        // Written at the lowest quality: every step as coarse as a baseline JPEG allows.
        EXPECT_EQ(quantisationSteps(bytes), std::vector<int>(128, 255));
        // The "U" value is the task's userid, a fixed 77 and the student, joined by bars.
        const std::string key = std::string("1001|77|") + kStudent;
        const std::string size = std::to_string(bytes.size());
        const std::string name = std::filesystem::path(file).filename().string();
        // The file code is the MD5 hex of the Base64 text of the file bytes, not of the raw bytes.
        const std::string code = platform::crypto::md5Hex(platform::crypto::base64Encode(bytes));
        // The whole query of each, in order.
        EXPECT_EQ(checks[i].query,
                  (FakeServer::Fields{{"U", key}, {"Size", size}, {"Name", name}, {"Filecode", code}, {"Sign", "1"}}));
        // The send repeats the check's query and adds "flag" "1" between Name and Filecode. The
        // field order is part of the check.
        EXPECT_EQ(sends[i].query,
                  (FakeServer::Fields{
                      {"U", key}, {"Size", size}, {"Name", name}, {"flag", "1"}, {"Filecode", code}, {"Sign", "1"}}));
        for (const auto* request : {&checks[i], &sends[i]}) {
            EXPECT_EQ(request->method, "POST");
            EXPECT_EQ(request->body, bytes) << "the file is the body";
        }
    }
    // Page order: IMG_0002 was picked first.
    auto first = platform::Image::fromFile(preview->mutableArray()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelSize().width, 802);

    // Two local rows with the server's ids 901 and 902, whatever their order.
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 2u);
    std::set<std::string> fids;
    for (const auto& row : rows) {
        fids.insert(row.fid);
        EXPECT_EQ(row.type, "image");
    }
    EXPECT_EQ(fids, (std::set<std::string>{"901", "902"}));
    EXPECT_EQ(top(), screen) << "back to the detail";
    EXPECT_EQ(converterAdded, 0) << "the whole-file road posts nothing";
    EXPECT_FALSE(preview->uploadHUD());
}

// A photo that cannot be used (a file past any camera: a PNG bomb) is left out of the answer by name; the
// others are handed in. With nothing else picked, nothing is sent and the screen stays for another try.
class AnswerPreviewUnusableTest : public AnswerPreviewTest,
                                  public ::testing::WithParamInterface<std::vector<const char*>> {};

// Parameterised on the picks; the bomb is always one of them, so the usable count is the pick
// count minus one.
TEST_P(AnswerPreviewUnusableTest, APhotoThatCannotBeUsedIsNamedAndTheOthersAreHandedIn) {
    const auto roll = h.app().context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
    // Written after the fixture's photos, so the album must be told of the change before the
    // picker lists it.
    writePngBomb(roll / "BOMB_0001.png", 30000);
    platform::PhotoAlbum::shared()->notifyChange();
    serveWholeFiles();
    const auto picked = GetParam();
    const std::size_t usable = picked.size() - 1;
    auto preview = previewAlbum(picked);
    ASSERT_TRUE(preview);
    upload(preview);
    // One alert names the skipped file; the usable photos still go.
    EXPECT_EQ(h.screen().alertText(), "提示 / 图片 BOMB_0001.png 无法读取，已略过");
    ASSERT_TRUE(h.screen().tapAlertButton("好的"));
    // Example: picks {bomb, IMG_0001} send one file; picks {bomb} send none.
    EXPECT_EQ(h.server().requestCount(kWholeFile), usable);
    EXPECT_EQ(preview->mutableArray().size(), usable);
    // With nothing usable, the preview neither leaves nor stays stuck in uploading.
    if (usable == 0) {
        EXPECT_EQ(top(), preview) << "the preview stays";
        EXPECT_FALSE(preview->isUploading());
        EXPECT_FALSE(preview->uploadHUD());
    }
}

// One case mixes the bomb with a good photo; the other picks the bomb alone.
INSTANTIATE_TEST_SUITE_P(Picks, AnswerPreviewUnusableTest,
                         ::testing::Values(std::vector<const char*>{"BOMB_0001.png", "IMG_0001.jpg"},
                                           std::vector<const char*>{"BOMB_0001.png"}));

// The pages stay where they are when the person drags them past an end: the pager does not bounce.
TEST_F(AnswerPreviewTest, DraggingThePagesPastAnEndDoesNotStretchThem) {
    // No upload is served here: only the pager's drag is examined.
    auto preview = previewAlbum({"IMG_0002.jpg", "IMG_0001.jpg"});
    ASSERT_TRUE(preview);
    for (const auto edge : {platform::ScrollEdge::Top, platform::ScrollEdge::Bottom}) {
        SCOPED_TRACE(edge == platform::ScrollEdge::Top ? "top" : "bottom");
        std::optional<platform::Point> held;
        // The callback samples the offset while the drag is still held, when a bouncing pager
        // would be displaced.
        ASSERT_TRUE(h.screen().pull("", edge, [&] { held = preview->pager()->contentOffset(); }))
            << h.screen().lastError();
        ASSERT_TRUE(held);
        EXPECT_EQ(held->x, 0);
        EXPECT_EQ(held->y, 0);
        // Dragging past either end does not turn the page.
        EXPECT_EQ(preview->title(), "1/2");
    }
}

// The "U" value below carries "&", "=", "|", a space and "#", which would split or cut an
// unescaped query.
TEST_F(AnswerPreviewTest, EachQueryValueIsEscapedOnItsOwn) {
    serveWholeFiles();
    auto preview = previewAlbum({"IMG_0001.jpg"});
    ASSERT_TRUE(preview);
    // An answer key holding the query's own characters stays one value.
    const std::string key = "1001|77&Size=0&Sign=9|" + std::string(kStudent) + " #";
    // The task-id setting replaces the "U" value the upload sends.
    h.app().context().settings().set(KWTaskIdKey, key);
    upload(preview);
    const auto check = h.server().lastRequest(kCheck);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->queryValue("U"), key);
    EXPECT_EQ(check->queryValue("Sign"), "1");
    // The injected "Size=0" has not become the real Size field.
    EXPECT_NE(check->queryValue("Size"), "0");
    std::size_t sizes = 0;
    // Only one Size field arrives, so the injected one did not create a second.
    for (const auto& [name, value] : check->query)
        sizes += name == "Size";
    EXPECT_EQ(sizes, 1u);
}

TEST_F(AnswerPreviewTest, PhotosAlreadyOnTheServerAreAnnouncedOneByOneAndTheScreenStays) {
    // Every check answers "state" "1", so each photo is reported as already uploaded and never
    // sent.
    serveWholeFiles("1");
    auto preview = previewAlbum({"IMG_0001.jpg", "IMG_0002.jpg"});
    ASSERT_TRUE(preview);
    ASSERT_TRUE(h.screen().tap(preview->uploadButton()));
    // The second photo is checked as soon as the first one's alert is up, so its alert may already cover the
    // first by the time the test looks: wait for both answers, then read the alerts from the top down.
    ASSERT_TRUE(h.app().runUntil([&] { return !preview->isUploading(); }));
    h.screen().runUntilIdle();
    // The second photo's alert is on top, so it is read and dismissed first.
    EXPECT_THAT(h.screen().alertText(), testing::HasSubstr("第2张图片已经上传过"));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    EXPECT_THAT(h.screen().alertText(), testing::HasSubstr("第1张图片已经上传过"));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    // No third alert: one for each of the two photos.
    EXPECT_EQ(h.screen().alertText(), "");
    h.screen().runUntilIdle();
    EXPECT_FALSE(preview->isUploading());
    EXPECT_FALSE(preview->uploadHUD());
    EXPECT_EQ(top(), preview);
    // No send for either photo and no local row: an already-uploaded photo stops its own upload.
    EXPECT_EQ(h.server().requestCount(kWholeFile), 0u);
    EXPECT_TRUE(storedRows().empty());
}

TEST_F(AnswerPreviewTest, EveryWholeFileFailureTakesTheHUDDownAndSaysWhatFailed) {
    struct Case {
        const char* name;
        FakeServer::Reply check;
        FakeServer::Reply send;
        const char* said;
    };
    // Check "-1" and a dropped check give the connection error. With check "0", a refused or
    // non-JSON send gives the upload failure, and a dropped send the connection error.
    const Case cases[] = {
        {"check refused", FakeServer::json({{"state", "-1"}}), FakeServer::json({{"state", "1"}}), "连接服务器错误"},
        {"check dropped", FakeServer::fault(FakeServer::Fault::DropConnection), FakeServer::json({{"state", "1"}}),
         "连接服务器错误"},
        {"send refused", FakeServer::json({{"state", "0"}}), FakeServer::json({{"state", "0"}}), "图片上传失败"},
        {"send not JSON", FakeServer::json({{"state", "0"}}), FakeServer::fault(FakeServer::Fault::NotJson),
         "图片上传失败"},
        {"send dropped", FakeServer::json({{"state", "0"}}), FakeServer::fault(FakeServer::Fault::DropConnection),
         "连接服务器错误"},
    };
    auto preview = previewAlbum({"IMG_0001.jpg"});
    ASSERT_TRUE(preview);
    // The cases run one after another on the same preview, so each also shows the screen can be
    // used again after a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.server().on(kCheck, c.check);
        h.server().on(kWholeFile, c.send);
        upload(preview);
        EXPECT_EQ(h.screen().hudText(), c.said);
        EXPECT_FALSE(preview->uploadHUD());
        EXPECT_EQ(top(), preview) << "the screen stays, to try again";
        // Lets the previous message's time run out before the next case reads the HUD.
        h.screen().advance(3);
    }
    EXPECT_TRUE(storedRows().empty());
}

TEST_F(AnswerPreviewTest, ACameraPhotoGoesThroughTheFileServiceAndTheDetailReloadsItsAnswers) {
    // Makes the camera hand back a photo file, so previewCamera opens a one-page preview.
    useCameraPhoto();
    h.server().on(kHandIn, FakeServer::json({{"state", "1"}}));
    auto preview = previewCamera(false);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title(), "1/1");
    // The upload button shows only its picture.
    EXPECT_EQ(preview->uploadButton()->currentTitle(), "");
    EXPECT_EQ(preview->uploadButton()->currentBackgroundImage()->name(), "上传按钮");
    auto screen = detail();
    // Taken before the upload, to show afterwards that the detail asked for its answers again.
    const auto listed = h.server().requestCount(kAnswers);
    upload(preview);
    settled();

    const auto handIn = h.server().lastRequest(kHandIn);
    ASSERT_TRUE(handIn);
    // The whole form, in order.
    ASSERT_EQ(handIn->form.size(), 3u);
    EXPECT_EQ(handIn->form[0], (FakeServer::Fields::value_type{"U", std::string("1001|77|") + kStudent}));
    EXPECT_EQ(handIn->form[1].first, "files");
    EXPECT_EQ(handIn->form[2], (FakeServer::Fields::value_type{"sign", "1"}));
    const auto list = nlohmann::json::parse(handIn->field("files"));
    ASSERT_EQ(list.size(), 1u);
    const std::string key = list[0].value("filekey", "");
    // The key in the hand-in must name a file the fake service really stored.
    const auto stored = files.storedFile(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(quantisationSteps(*stored), std::vector<int>(128, 255)) << "written at the lowest quality";
    // The photo goes by its path, so its entry is named with a time name: 13 digits of milliseconds and 4
    // random ones, not the saved file's name.
    const std::string name = list[0].value("filename", "");
    // 17 digits in all: 13 of milliseconds and 4 random, as the comment above says.
    EXPECT_THAT(name, ::testing::MatchesRegex("[0-9]{17}"));
    EXPECT_NE(name, std::filesystem::path(preview->mutableArray().at(0)).filename().string());
    // The whole entry: name, key, size as a string, extension and the homework kind as filetype.
    EXPECT_EQ(list[0], (nlohmann::json{{"filename", name},
                                       {"filekey", key},
                                       {"filesize", std::to_string(stored->size())},
                                       {"fileextension", "jpg"},
                                       {"filetype", "21"}}));
    EXPECT_EQ(top(), screen);
    // The chunked road posted the converter-added notification once.
    EXPECT_EQ(converterAdded, 1);
    EXPECT_GT(h.server().requestCount(kAnswers), listed) << "the detail asked for its answers again";
}

TEST_F(AnswerPreviewTest, EveryChunkedFailureTakesTheHUDDownAndSaysWhatFailed) {
    // Every case below reuses this one preview.
    useCameraPhoto();
    auto preview = previewCamera(false);
    ASSERT_TRUE(preview);
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        const char* said;
    };
    const Case cases[] = {
        {"refused", FakeServer::json({{"state", "0"}}), "图片上传失败"},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection), "连接服务器错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file service still stores the file; only the hand-in reply changes per case.
        h.server().on(kHandIn, c.reply);
        const auto before = h.server().requestCount(kHandIn);
        upload(preview);
        // Each upload tap sends exactly one hand-in.
        ASSERT_EQ(h.server().requestCount(kHandIn), before + 1);
        // Each attempt hands in only its own file.
        EXPECT_EQ(nlohmann::json::parse(h.server().lastRequest(kHandIn)->field("files")).size(), 1u);
        EXPECT_EQ(h.screen().hudText(), c.said);
        EXPECT_FALSE(preview->uploadHUD());
        EXPECT_EQ(top(), preview);
        h.screen().advance(3);
    }
    // The file service refuses: nothing is handed in.
    files.inject(FakeFileService::Step::Exist, FakeFileService::Fault::Refuse, 100);
    files.inject(FakeFileService::Step::Init, FakeFileService::Fault::Refuse, 100);
    const auto handIns = h.server().requestCount(kHandIn);
    upload(preview);
    EXPECT_EQ(h.screen().hudText(), "文件上传失败");
    EXPECT_EQ(h.server().requestCount(kHandIn), handIns);
    // The request view is gone even on this failure.
    EXPECT_FALSE(preview->requestView());
    EXPECT_EQ(top(), preview);
    EXPECT_EQ(converterAdded, 0);
}

TEST_F(AnswerPreviewTest, ACameraVideoIsExportedAndHandedInAsMp4) {
    const auto movie = h.app().context().sandbox().tmp() / "clip.mp4";
    std::filesystem::create_directories(movie.parent_path());
    // An empty string from writeTinyVideo means the clip was written.
    ASSERT_EQ(writeTinyVideo(movie), "");
    h.app().context().config().set("cameraVideo", movie.string());
    h.server().on(kHandIn, FakeServer::json({{"state", "1"}}));
    auto preview = previewCamera(true);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title(), "1/1");
    ASSERT_TRUE(preview->_image()) << "the movie's still";
    // The preview page shows a still taken from the 64x48 clip.
    EXPECT_EQ(preview->_image()->pixelSize(), (platform::Size{64, 48}));
    upload(preview);
    const auto handIn = h.server().lastRequest(kHandIn);
    ASSERT_TRUE(handIn);
    const auto list = nlohmann::json::parse(handIn->field("files"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["filetype"], "23");
    EXPECT_EQ(list[0]["fileextension"], "mp4");
    // Bytes 4 to 7 of an MP4 file hold the "ftyp" box type, so the stored file is MP4.
    EXPECT_EQ(files.storedFile(list[0]["filekey"]).value_or("").substr(4, 4), "ftyp");
    // The exported file is loaded whole, so its entry carries the file's own name.
    const std::string name = list[0].value("filename", "");
    // 14 digits, then anything, then ".mp4".
    EXPECT_THAT(name, ::testing::MatchesRegex("[0-9]{14}.*\\.mp4"));
    // The exported file stays in documents under the name that was handed in.
    EXPECT_TRUE(std::filesystem::is_regular_file(h.app().context().sandbox().documents() / name)) << name;
    EXPECT_EQ(top(), detail());
}

TEST_F(AnswerPreviewTest, AVideoThatOffersNoHighestQualityExportLeavesTheTapWithoutEffect) {
    // The camera hands back something that is no video, so it offers no export at all.
    const auto movie = h.app().context().sandbox().tmp() / "broken.mp4";
    std::filesystem::create_directories(movie.parent_path());
    std::ofstream(movie) << "not a video";
    h.app().context().config().set("cameraVideo", movie.string());
    auto preview = previewCamera(true);
    ASSERT_TRUE(preview);
    const auto documents = h.app().context().sandbox().documents();
    // Counts the MP4 files in documents, to show that no export was written.
    auto mp4s = [&] {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(documents))
            count += entry.path().extension() == ".mp4";
        return count;
    };
    const std::size_t before = mp4s();
    // Tapped twice: the first tap leaves nothing pending that would change the second.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(h.screen().tap(preview->uploadButton()));
        settled();
        EXPECT_EQ(h.screen().hudText(), "") << "no HUD, no message";
        EXPECT_FALSE(preview->uploadHUD());
        EXPECT_FALSE(preview->isUploading());
        EXPECT_EQ(top(), preview);
    }
    EXPECT_EQ(mp4s(), before) << "nothing exported";
    EXPECT_EQ(h.server().requestCount(kHandIn), 0u);
}

TEST_F(AnswerPreviewTest, ATeachersMediaGoOnToTheEditionChooser) {
    ASSERT_TRUE(h.loginAs(AppHarness::User::Teacher));
    standIn("KWchooseCourseViewController");
    const std::string photo = useCameraPhoto();
    // Opened straight from the registry with a single photo path as "_image".
    ASSERT_TRUE(h.screen().open("ImageSeeViewController", {{"_image", photo}}));
    auto preview = topAs<ImageSeeViewController>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(h.screen().tap(preview->uploadButton()));
    auto chooser = topAs<StandIn>();
    ASSERT_TRUE(chooser);
    // The chooser gets the photo's path in "_array", and nothing is handed in.
    EXPECT_EQ(chooser->properties["_array"], Json::array({photo}));
    EXPECT_EQ(h.server().requestCount(kHandIn), 0u);

    // Album photos go as their asset addresses.
    const std::string asset = platform::Asset::fromFile(h.app().context().sandbox().media() /
                                                        platform::PhotoAlbum::kSavedPhotos / "IMG_0001.jpg")
                                  ->url();
    // This time the preview is opened with "_array" holding an album asset address.
    ASSERT_TRUE(h.screen().open("ImageSeeViewController", {{"_array", Json::array({asset})}}));
    preview = topAs<ImageSeeViewController>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(h.screen().tap(preview->uploadButton()));
    ASSERT_TRUE(topAs<StandIn>());
    // The chooser receives the asset address unchanged, not a file path.
    EXPECT_EQ(topAs<StandIn>()->properties["_array"], Json::array({asset}));
}

} // namespace
