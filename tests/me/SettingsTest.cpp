// The settings screens: the switches and their keys, the cache size and clearing (which keeps what a
// resource not yet filed still needs), and the log-out with its sheet.
#include "platform/core/Settings.h"
#include "me/settingStudentViewController.h"
#include "me/settingViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "services/SQlite3.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWFileDownload.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace platform;
using User = AppHarness::User;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr double kMiB = 1024 * 1024;

class SettingsTest : public ::testing::Test {
protected:
    template <class Screen = settingViewController> std::shared_ptr<Screen> open(const char* name) {
        if (!h.screen().open(name))
            return nullptr;
        h.screen().runUntilIdle();
        auto screen =
            std::dynamic_pointer_cast<Screen>(AppHarness::tabRoot(0)->navigationController()->topViewController());
        if (screen)
            screen->view(); // shown: its view has loaded
        return screen;
    }
    // The size the cache row shows on screen.
    std::string cacheRowText(const settingViewController&) {
        for (const auto& label : h.screen().findAllOfType<Label>())
            if (label->text().ends_with(" MB"))
                return label->text();
        return "(no size shown)";
    }

    fs::path documents() { return h.app().context().sandbox().documents(); }
    fs::path write(const std::string& name, double mib) {
        const auto path = documents() / name;
        std::ofstream(path, std::ios::binary) << std::string(std::size_t(mib * kMiB), 'x');
        return path;
    }
    // A resource row of the teacher's for `file`: filed under a unit (state "1", a file id and the server's
    // address) or not filed yet.
    void storeResource(const fs::path& file, const std::string& type, bool filed) {
        const auto name = file.filename().string();
        const auto onFile = [filed](std::string text) { return filed ? text : std::string(); };
        ASSERT_TRUE(SQlite3::defaultDBManager()->insertTeacherUserID(
            AppHarness::kTeacherAccount, type, file.string(), name, onFile("f-" + name), "256.00", "",
            filed ? "1" : "0", onFile("班"), onFile("1"), onFile("课"), onFile("2"), onFile("http://x/" + name), "2",
            file.stem().string()));
    }
    // What the row shows for the files of the folder now, the resource store among them.
    std::string shownFor(double mib) {
        std::error_code error;
        const auto store = double(fs::file_size(documents() / "harborQuill.db", error));
        return fmt::format("{:.2f} MB", mib + (error ? 0 : store) / kMiB);
    }

    AppHarness h;
};

TEST_F(SettingsTest, EachSwitchShowsAndStoresItsOwnKey) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    auto screen = open("settingViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "设置");
    auto& settings = h.app().context().settings();
    struct Row {
        int tag;
        const char* key;
        bool onAfterLogin;
    } rows[] = {{0, "isAutoNoticeNewMessage", true}, {1, "isAutoOpenVoice", true},   {2, "isAutoVibrate", true},
                {10, "isAutoloadPicture", false},    {11, "isAutoloadAudio", false}, {12, "isAutoloadVideo", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        std::shared_ptr<Switch> toggle;
        for (const auto& candidate : h.screen().findAllOfType<Switch>())
            if (candidate->tag() == row.tag)
                toggle = candidate;
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->isOn(), row.onAfterLogin);
        ASSERT_TRUE(h.screen().tap(toggle));
        EXPECT_EQ(settings.string(row.key), row.onAfterLogin ? "0" : "1");
        ASSERT_TRUE(h.screen().tap(toggle));
        EXPECT_EQ(settings.string(row.key), row.onAfterLogin ? "1" : "0");
    }
    EXPECT_EQ(settingViewController::keyOfSwitchTag(3), nullptr);
    EXPECT_EQ(settingViewController::keyOfSwitchTag(13), nullptr);
}

TEST_F(SettingsTest, TheStudentsScreenIsTheSameWithoutATitle) {
    ASSERT_TRUE(h.loginAs(User::Student));
    auto screen = open<settingStudentViewController>("settingStudentViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "");
    EXPECT_EQ(h.screen().findAllOfType<Switch>().size(), 6u);
    EXPECT_TRUE(h.screen().isShowing("清除缓存"));
    EXPECT_TRUE(h.screen().isShowing("退出"));
}

TEST_F(SettingsTest, ClearingKeepsWhatAResourceNeedsAndOtherKindsOfFile) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    auto store = SQlite3::defaultDBManager();
    const auto unfiled = write("20251201101010.mp3", 1);
    const auto filed = write("filed.mp3", 0.5);
    const auto still = write("still.png", 0.25);
    const auto video = write("clip.mp4", 0.25);
    const auto jpeg = write("photo.jpg", 0.25);
    const auto plain = write("notes", 0.25);
    // A recording not yet filed, and a filed one of another name than the recorder gives.
    ASSERT_TRUE(store->insertTeacherUserID(AppHarness::kTeacherAccount, "audio", unfiled.string(), "20251201101010.mp3",
                                           "", "1024.00", "", "0", "", "", "", "", "", "2", "20251201101010"));
    ASSERT_TRUE(store->insertTeacherUserID(AppHarness::kTeacherAccount, "audio", filed.string(), "filed.mp3", "f-9",
                                           "512", "", "1", "班", "1", "课", "2", "http://x/f.mp3", "2", "filed"));
    // A row not yet filed may name its file in another spelling of the same path.
    ASSERT_TRUE(store->insertTeacherUserID(AppHarness::kTeacherAccount, "video",
                                           (documents() / "." / "clip.mp4").string(), "t", "", "1", "", "0", "", "", "",
                                           "", "", "2", "clip"));

    auto screen = open("settingViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(cacheRowText(*screen), shownFor(2.5));

    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "清除完成");
    EXPECT_TRUE(fs::exists(unfiled));
    EXPECT_TRUE(fs::exists(video));
    EXPECT_TRUE(fs::exists(filed));
    EXPECT_FALSE(fs::exists(still));
    EXPECT_TRUE(fs::exists(jpeg));
    EXPECT_TRUE(fs::exists(plain));
    EXPECT_TRUE(fs::exists(documents() / "harborQuill.db"));
    EXPECT_EQ(store->selectAllDataFromSourceTabWithType("2", "1", AppHarness::kTeacherAccount).size(), 1u);

    // The row measures again a moment later.
    EXPECT_EQ(cacheRowText(*screen), shownFor(2.5));
    h.screen().advance(settingViewController::kReloadDelay);
    EXPECT_EQ(cacheRowText(*screen), shownFor(2.25));

    h.screen().advance(settingViewController::kResultHUDSeconds);
    // The library still lists the filed recording, and its player opens on it.
    ASSERT_TRUE(h.screen().open("KWMobilePhoneResourceViewController")) << h.screen().lastError();
    h.settle();
    ASSERT_TRUE(h.screen().tap("filed")) << h.screen().lastError();
    h.settle();
    ASSERT_TRUE(AppHarness::tabRoot(0)->navigationController());
    EXPECT_EQ(AppHarness::tabRoot(0)->navigationController()->topViewController()->className(),
              "KWSoundPlayViewController");
}

// A filed video or picture is on the server, so clearing removes its file as it removes a download; its
// row stays (its screens fetch the file again). What a resource not yet filed points to stays.
TEST_F(SettingsTest, ClearingRemovesFiledVideosAndPictures) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    const auto filedVideo = write("lesson.mp4", 0.25);
    const auto filedPicture = write("board.png", 0.25);
    const auto unfiledVideo = write("20251201101010.mp4", 0.25);
    storeResource(filedVideo, "video", true);
    storeResource(filedPicture, "image", true);
    storeResource(unfiledVideo, "video", false);

    ASSERT_TRUE(open("settingViewController"));
    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "清除完成");
    EXPECT_FALSE(fs::exists(filedVideo));
    EXPECT_FALSE(fs::exists(filedPicture));
    EXPECT_TRUE(fs::exists(unfiledVideo));
    const auto rows = SQlite3::defaultDBManager()->localFiles();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->filed.size(), 2u) << "the filed rows stay";
}

// A phone gives an updated or restored app a new home, and the rows keep the paths of the old one: what they
// name in Documents is this home's file all the same. A path of the old home outside its Documents, or one
// that climbs out of it, names nothing here.
TEST_F(SettingsTest, ClearingKeepsWhatRowsWrittenUnderAnOlderHomeName) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    const fs::path oldHome = "/var/mobile/Containers/Data/Application/5C1F0E2A-OLD-HOME";
    const struct {
        const char* file;
        fs::path rowPath;
        const char* type;
        bool filed;
        bool kept;
    } cases[] = {
        {"picture.png", oldHome / "Documents" / "picture.png", "image", false, true},
        {"lesson.mp4", oldHome / "Documents" / "lesson.mp4", "video", false, true},
        {"spoken.mp3", oldHome / "Documents" / "spoken.mp3", "audio", true, true}, // a recording, filed
        {"board.png", oldHome / "Documents" / "board.png", "image", true, false},  // filed: on the server
        {"cached.png", oldHome / "Library" / "Caches" / "cached.png", "image", false, false},
        {"climbed.png", oldHome / "Documents" / ".." / "climbed.png", "image", false, false},
        {"unnamed.png", oldHome / "Documents" / "other.png", "image", false, false},
        // Spelled with "." or ".." and a folder: its own name in the old Documents all the same.
        {"dotted.png", oldHome / "Documents" / "." / "dotted.png", "image", false, true},
        {"returned.png", oldHome / "Documents" / "sub" / ".." / "returned.png", "image", false, true},
        {"inner.png", oldHome / "Documents" / "sub" / "inner.png", "image", false, false},
        {"mine.png", oldHome / "MyDocuments" / "mine.png", "image", false, false},
        {"backup.png", oldHome / "Documents.bak" / "backup.png", "image", false, false},
        // A relative path is no home's file, whatever the folder it names.
        {"relative.png", fs::path("Documents") / "relative.png", "image", false, false},
        {"climbing.png", fs::path("..") / "Documents" / "climbing.png", "image", false, false},
    };
    for (const auto& c : cases) {
        write(c.file, 0.25);
        storeResource(c.rowPath, c.type, c.filed);
    }
    ASSERT_TRUE(open("settingViewController"));
    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "清除完成");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(documents() / c.file), c.kept) << c.file << " named by " << c.rowPath;
}

// A Documents that is a link leads out of the home: clearing removes nothing there, and says it failed.
TEST_F(SettingsTest, ADocumentsLinkedOutOfTheHomeIsNotCleared) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    TempDir outside;
    for (const char* name : {"photo.png", "answer.mp3", "clip.mp4"})
        std::ofstream(outside / name) << "someone else's";
    fs::rename(documents(), h.app().home() / "Documents-moved");
    fs::create_directory_symlink(outside.path(), documents());

    ASSERT_TRUE(open("settingViewController"));
    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), settingViewController::kClearFailedText);
    EXPECT_FALSE(KWDocumentsFile::removeIfOwned(documents() / "photo.png"));
    for (const char* name : {"photo.png", "answer.mp3", "clip.mp4"})
        EXPECT_TRUE(fs::exists(outside / name)) << name;
}

TEST_F(SettingsTest, AnEmptyFolderStillClears) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    auto screen = open("settingViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(cacheRowText(*screen), shownFor(0));
    ASSERT_TRUE(h.screen().tap("清除缓存"));
    EXPECT_EQ(h.screen().hudText(), "清除完成");
}

// A recording is the user's own whatever the store says of it, and a download is not. After a student's
// answer and a homework attachment were downloaded, clearing removes both, and keeps the recordings: one not
// yet uploaded, an uploaded one, and one whose row could not be stored (known by the recorder's naming).
TEST_F(SettingsTest, ClearingRemovesDownloadsAndKeepsEveryRecording) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    auto store = SQlite3::defaultDBManager();
    const auto notUploaded = write("202512011010101234.mp3", 0.25);
    const auto uploaded = write("202512011011111234.mp3", 0.25);
    const auto rowless = write("202512011012121234-2.mp3", 0.25);
    ASSERT_TRUE(store->insertTeacherUserID(AppHarness::kTeacherAccount, "audio", notUploaded.string(),
                                           "202512011010101234.mp3", "", "256.00", "", "0", "", "", "", "", "", "2",
                                           "202512011010101234"));
    ASSERT_TRUE(store->insertTeacherUserID(AppHarness::kTeacherAccount, "audio", uploaded.string(),
                                           "202512011011111234.mp3", "f-7", "256.00", "", "1", "班", "1", "课", "2",
                                           "http://x/f7.mp3", "2", "202512011011111234"));
    // Fetched as the answer player and the attachment preview fetch them: named from their addresses.
    const std::string sound(64 * 1024, 's');
    h.server().on("/answers/s2001_answer.mp3", FakeServer::text(sound, "audio/mpeg"));
    h.server().on("/files/lesson.mp3", FakeServer::text(sound, "audio/mpeg"));
    std::vector<fs::path> downloads;
    int pending = 0;
    std::vector<std::shared_ptr<FormRequest>> requests;
    for (const char* path : {"/answers/s2001_answer.mp3", "/files/lesson.mp3"}) {
        const std::string url = h.server().base() + path;
        downloads.push_back(KWDocumentsFile::localPathForUrl(url));
        ++pending;
        requests.push_back(KWFileDownload::make(url, downloads.back(), [&](bool kept) {
            EXPECT_TRUE(kept);
            --pending;
        }));
        requests.back()->startAsynchronous();
    }
    ASSERT_TRUE(h.app().runUntil([&] { return pending == 0; }));
    for (const auto& download : downloads)
        ASSERT_TRUE(fs::exists(download)) << download;

    ASSERT_TRUE(open("settingViewController"));
    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "清除完成");
    for (const auto& recording : {notUploaded, uploaded, rowless})
        EXPECT_TRUE(fs::exists(recording)) << recording;
    for (const auto& download : downloads)
        EXPECT_FALSE(fs::exists(download)) << download;
}

// A recording no row names stays however the store came to lack its row (the table made after it, another
// app's database where the store's is); a download and a picture no row needs still go.
class ClearingRecordingsTest : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClearingRecordingsTest, KeepsARecordingNoRowNames) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    const auto recording = write("202512011010101234.mp3", 0.25);
    const auto download = write("answer.mp3", 0.25);
    const auto picture = write("still.png", 0.25);
    // Run on the store's file: the open store sees the change at its next statement.
    if (const char* sql = GetParam(); *sql)
        SQLite::Database(SQlite3::defaultDBManager()->sqliteFilePath(), SQLite::OPEN_READWRITE).exec(sql);
    ASSERT_TRUE(open("settingViewController"));
    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "清除完成");
    EXPECT_TRUE(fs::exists(recording));
    EXPECT_FALSE(fs::exists(download));
    EXPECT_FALSE(fs::exists(picture));
}

// The table made after the recording (the store's file was empty), and another app's database where the
// store's is.
INSTANTIATE_TEST_SUITE_P(Stores, ClearingRecordingsTest,
                         ::testing::Values("", "DROP TABLE SourceTab; CREATE TABLE Notes(text)"));

// When the resource store cannot be read, the files it would keep cannot be told from the others:
// clearing removes nothing and says it failed.
TEST_F(SettingsTest, ClearingWithAStoreThatCannotBeReadRemovesNothing) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    auto store = SQlite3::defaultDBManager();
    const auto unfiled = write("20251201101010.mp3", 1);
    const auto picture = write("still.png", 0.25);
    ASSERT_TRUE(store->insertTeacherUserID(AppHarness::kTeacherAccount, "audio", unfiled.string(), "20251201101010.mp3",
                                           "", "1024.00", "", "0", "", "", "", "", "", "2", "20251201101010"));
    // Damaged under the open store.
    std::ofstream(documents() / "harborQuill.db", std::ios::binary | std::ios::trunc) << std::string(8192, '?');

    auto screen = open("settingViewController");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(h.screen().tap("清除缓存")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "清除失败");
    EXPECT_TRUE(fs::exists(unfiled));
    EXPECT_TRUE(fs::exists(picture));
}

TEST_F(SettingsTest, LogOutAsksFirstThenDetachesTheTabsAndShowsTheLoginScreen) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    std::weak_ptr<ViewController> homework = AppHarness::tabRoot(1);
    auto screen = open("settingViewController");
    ASSERT_TRUE(screen);
    h.screen().advance(AppHarness::kSecondsToLogOut);

    ASSERT_TRUE(h.screen().tap("退出"));
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1u);
    EXPECT_EQ(ActionSheet::visibleSheets()[0]->title(), "您确定要退出Pomavi吗?");
    // Both buttons read in red, as the printed screen shows.
    EXPECT_THAT(
        h.screen().dumpScreen(),
        HasSubstr("ActionSheet \"您确定要退出Pomavi吗?\" [退出账号 titleColor=#FF0000] [取消 titleColor=#FF0000]"));
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    EXPECT_TRUE(h.app().context().settings().has("UserDic"));
    EXPECT_TRUE(h.tabBarShows());

    ASSERT_TRUE(h.screen().tap("退出"));
    ASSERT_TRUE(h.screen().tapAlertButton("退出账号"));
    EXPECT_FALSE(h.app().context().settings().has("UserDic"));
    EXPECT_EQ(h.app().context().settings().string("userID"), AppHarness::kTeacherAccount);
    EXPECT_FALSE(h.tabBarShows());
    auto front = std::dynamic_pointer_cast<NavigationController>(AppHarness::windowRoot());
    ASSERT_TRUE(front);
    EXPECT_EQ(front->viewControllers().front()->className(), "KWViewController");
    EXPECT_FALSE(AppHarness::tabRoot(1)) << "the tab roots are taken out of the tab bar";
    screen.reset();
    h.settle();
    EXPECT_TRUE(homework.expired()) << "nothing keeps the old session's screens";

    // Another account logs in afterwards.
    ASSERT_TRUE(h.loginAs(User::Student));
    EXPECT_EQ(h.app().context().settings().string("userID"), AppHarness::kStudentAccount);
}

} // namespace
