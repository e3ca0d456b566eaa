#pragma once

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Sandbox.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "resources/KWchooseCourseCatologViewController.h"
#include "resources/KWchooseCourseViewController.h"
#include "services/SQlite3.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeCloudDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/TinyVideo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A signed-in teacher whose main API answers the edition and unit lists and the move, and whose cloud-disk
// handler is a FakeCloudDisk; the camera roll holds three photos (IMG_0001..3.jpg) and a video
// (IMG_0004.mp4). Screens are reached by name, as the driver's `open` reaches them, and driven by touch.
class FilingFixture : public ::testing::Test {
protected:
    static constexpr const char* kEdition = "人教版三年级上册";
    static constexpr const char* kEditionCode = "E01";
    static constexpr const char* kSpring = "第一单元 春天";
    static constexpr const char* kSpringCode = "100000000000000000001";
    static constexpr const char* kSummer = "第二单元 夏天";
    static constexpr const char* kSummerCode = "100000000000000000002";
    static constexpr const char* kHeading = "上册目录";

    FilingFixture() {
        h.app().context().config().set("cloudDiskBase", disk.base());
        h.server().on("/v2/GetMyEditions", FakeServer::json(editionsReply()));
        h.server().on("/v2/GetMyEditionUnits", FakeServer::json(unitsReply()));
        h.server().on("/v2/SetMyFileUnitCode", FakeServer::json({{"state", "1"}}));
        EXPECT_TRUE(h.loginAs(AppHarness::User::Teacher));
        const auto roll = h.app().context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
        std::filesystem::create_directories(roll);
        for (int i = 1; i <= 3; ++i)
            writeBluePhoto(roll / ("IMG_000" + std::to_string(i) + ".jpg"), {1600.0 + i, 1200});
        EXPECT_EQ(writeTinyVideo(roll / "IMG_0004.mp4"), "");
    }

    static platform::Json editionsReply() {
        return {{"state", "1"},
                {"editions", platform::Json::array({{{"ename", kEdition}, {"ecode", kEditionCode}},
                                                    {{"ename", "其他教学工作"}, {"ecode", "000000000000000000000"}}})}};
    }
    static platform::Json unitsReply() {
        return {{"state", "1"},
                {"units", platform::Json::array({{{"ucode", kSpringCode}, {"uname", kSpring}},
                                                 {{"ucode", "E01-HEAD"}, {"uname", kHeading}},
                                                 {{"ucode", kSummerCode}, {"uname", kSummer}}})}};
    }

    platform::testing::ScreenDriver& screen() { return h.screen(); }
    std::shared_ptr<platform::NavigationController> nav() const {
        auto root = h.tabRoot(0);
        return root ? root->navigationController() : nullptr;
    }
    std::shared_ptr<platform::ViewController> top() const { return nav()->topViewController(); }
    std::shared_ptr<platform::ViewController> second() const { return nav()->viewControllers().at(1); }
    std::shared_ptr<KWchooseCourseCatologViewController> units() const {
        return std::dynamic_pointer_cast<KWchooseCourseCatologViewController>(top());
    }
    bool settle() { return h.settle(); }

    // The teacher records `seconds` of the microphone and stops: the recorder makes the MP3 and its row,
    // and opens the player. The recorder is the second screen of the stack.
    bool recordAndPlay(double seconds) {
        if (!screen().open("KWSoundLocalViewController") || !screen().tap("按下"))
            return false;
        screen().advance(seconds);
        if (!screen().tap("结束"))
            return false;
        return h.app().runUntil([&] { return top()->className() == "KWSoundPlayViewController"; });
    }
    // From the edition list: the edition, then the unit (when given).
    bool chooseUnit(const std::string& edition, const std::string& unit) {
        if (!settle() || !screen().tap(edition) || !settle())
            return false;
        return unit.empty() || screen().tap(unit);
    }
    // The bottom button, then the clock on until the upload has been answered: the screen went back, an
    // alert is up, or the HUD says something else than the upload's own texts.
    bool upload() {
        auto chooser = top();
        if (!screen().tap(KWchooseCourseCatologViewController::kUploadTitle))
            return false;
        return h.app().runUntil([&] {
            screen().advance(0.25);
            const std::string hud = screen().hudText();
            const bool working =
                hud == KWchooseCourseCatologViewController::kUploadingText || hud.starts_with("已经上传:");
            return top() != chooser || platform::AlertView::topAlert() || (!hud.empty() && !working);
        });
    }

    // A new recording of two seconds, handed from its player to the unit list under kSpring; its MP3's path.
    std::string recordingAtUnits() {
        EXPECT_TRUE(recordAndPlay(2)) << screen().lastError();
        EXPECT_TRUE(screen().tap("录音-上传按钮")) << screen().lastError();
        EXPECT_TRUE(chooseUnit(kEdition, kSpring)) << screen().lastError();
        return recordings().empty() ? std::string() : recordings().front().sourceurl;
    }
    // The photos (the three of the camera roll unless named) picked and handed to the unit list under
    // kSpring, once they are saved.
    std::vector<std::string> photosAtUnits(std::vector<const char*> photos = {"IMG_0001.jpg", "IMG_0002.jpg",
                                                                              "IMG_0003.jpg"}) {
        EXPECT_TRUE(screen().open("FenkAssetsPickerControllerOne", {{"maximumNumberOfSelectionPhoto", 100}}));
        for (const char* photo : photos)
            EXPECT_TRUE(screen().choosePhoto(photo)) << screen().lastError();
        EXPECT_TRUE(screen().tap("完成")) << screen().lastError();
        EXPECT_TRUE(chooseUnit(kEdition, kSpring)) << screen().lastError();
        auto chooser = units();
        if (!chooser)
            return {};
        EXPECT_TRUE(h.app().runUntil([&] { return chooser->mutableArray().size() == photos.size(); }));
        return chooser->mutableArray();
    }
    static std::string nameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

    // The teacher's filed rows of a type, newest first.
    std::vector<SQlite3::Row> filedRows(const std::string& type) const {
        std::vector<SQlite3::Row> rows;
        for (const auto& day : SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("2", "1", "t1001"))
            for (const auto& row : day)
                if (row.type == type)
                    rows.push_back(row);
        return rows;
    }
    std::vector<SQlite3::Row> recordings() const {
        std::vector<SQlite3::Row> rows;
        for (const auto& day : SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", "t1001"))
            rows.insert(rows.end(), day.begin(), day.end());
        return rows;
    }

    FakeCloudDisk disk;
    AppHarness h;
};
