// Filing a teacher's media under a textbook unit, end to end: the recorder's or the album picker's hand-over,
// the edition list, the unit list, the cloud-disk upload against a fake handler, and the local store.
#include "tests/resources/FilingFixture.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::Pair;

class FilingTest : public FilingFixture {};

TEST_F(FilingTest, ARecordingIsUploadedUnderTheChosenUnitAndItsRowFiled) {
    // A minute: a body of several of the transfer's steps, so that the progress lines show each step's bytes.
    ASSERT_TRUE(recordAndPlay(60)) << screen().lastError();
    auto recorder = second();
    ASSERT_TRUE(screen().tap("录音-上传按钮")) << screen().lastError();
    ASSERT_TRUE(settle());
    EXPECT_EQ(top()->className(), "KWchooseCourseViewController");
    const auto editions = *h.server().lastRequest("/v2/GetMyEditions");
    EXPECT_THAT(editions.form, ElementsAre(Pair("UserID", "t1001"), Pair("Sign", "1")));
    EXPECT_TRUE(screen().isShowing(kEdition));

    ASSERT_TRUE(chooseUnit(kEdition, kSpring)) << screen().lastError();
    const auto unitList = *h.server().lastRequest("/v2/GetMyEditionUnits");
    EXPECT_THAT(unitList.form, ElementsAre(Pair("UserID", "t1001"), Pair("UnitCode", kEditionCode), Pair("Sign", "1")));
    EXPECT_EQ(units()->keyName(), kSpring);

    const std::string mp3 = recordings().front().sourceurl;
    ::testing::internal::CaptureStderr();
    const bool uploaded = upload();
    const std::string console = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(uploaded);
    // Each progress report writes the bytes it adds, not what has gone so far: over several steps, together
    // the whole file.
    std::istringstream lines(console);
    std::uintmax_t reported = 0;
    int steps = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("===")) {
            const auto added = std::stoull(line.substr(3));
            reported += added;
            steps += added > 0;
        }
    EXPECT_GE(steps, 2) << console;
    EXPECT_EQ(reported, std::filesystem::file_size(mp3)) << console;
    ASSERT_EQ(disk.stored().size(), 1u);
    const auto sent = disk.requests().front();
    const std::string name = std::filesystem::path(mp3).filename().string();
    EXPECT_EQ(sent.target,
              "/muploadv2.ashx?U=t1001&type=.mp3&&Size=" + std::to_string(std::filesystem::file_size(mp3)) +
                  "&Name=" + name + "&flag=1&aid=" + kSpringCode);
    EXPECT_EQ(sent.header("Connection"), "close");
    EXPECT_TRUE(disk.stored().front().body == readFile(mp3)) << "the body is the MP3 as recorded";

    // The recording's own row is filed; no row is added.
    const auto rows = recordings();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].audioState, "1");
    EXPECT_EQ(rows[0].fid, "CD1");
    EXPECT_EQ(rows[0].fileurl, disk.base() + "files/CD1.mp3");
    EXPECT_EQ(rows[0].className, kEdition);
    EXPECT_EQ(rows[0].classId, kEditionCode);
    EXPECT_EQ(rows[0].keName, kSpring);
    EXPECT_EQ(rows[0].keId, kSpringCode);
    EXPECT_EQ(AppHarness::analyticsEventCount("sczy"), 1);
    EXPECT_EQ(top(), recorder) << "back on the second screen of the stack";
}

TEST_F(FilingTest, PhotosAreSavedSmallUploadedOneByOneAndEachGetsItsOwnRow) {
    ASSERT_TRUE(screen().open("FenkAssetsPickerControllerOne", {{"maximumNumberOfSelectionPhoto", 100}}));
    auto picker = top();
    for (const char* photo : {"IMG_0003.jpg", "IMG_0001.jpg", "IMG_0002.jpg"})
        ASSERT_TRUE(screen().choosePhoto(photo)) << screen().lastError();
    ASSERT_TRUE(screen().tap("完成")) << screen().lastError();
    ASSERT_TRUE(chooseUnit(kEdition, kSummer)) << screen().lastError();
    auto chooser = units();
    ASSERT_TRUE(h.app().runUntil([&] { return chooser->mutableArray().size() == 3; }));
    ASSERT_TRUE(upload());
    EXPECT_EQ(top(), picker);

    // One request per saved picture, in pick order, each its own file.
    ASSERT_EQ(disk.stored().size(), 3u);
    const auto saved = chooser->mutableArray();
    const auto rows = filedRows("image");
    ASSERT_EQ(rows.size(), 3u);
    std::set<std::string> fids;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const std::string name = std::filesystem::path(saved[i]).filename().string();
        EXPECT_TRUE(name.ends_with("-" + std::to_string(i) + ".jpg")) << name;
        const auto stored = disk.storedNamed(name);
        ASSERT_TRUE(stored) << name;
        EXPECT_EQ(stored->type, ".jpg");
        EXPECT_EQ(stored->unit, kSummerCode);
        EXPECT_TRUE(stored->body == readFile(saved[i]));
        const auto pixels = ImageCodec::decodedPixelSize(reinterpret_cast<const std::uint8_t*>(stored->body.data()),
                                                         stored->body.size());
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->width, 1100) << "the long side is scaled to 1100 pixels";
        // The row of this picture carries the id the server gave this picture.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.sourceurl == saved[i]; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->fid, stored->id);
        EXPECT_EQ(row->fileurl, disk.base() + "files/" + stored->id + ".jpg");
        EXPECT_EQ(row->time, name);
        EXPECT_EQ(row->filename, name.substr(0, name.size() - 4));
        EXPECT_EQ(row->size, std::to_string(stored->body.size()));
        EXPECT_EQ(row->keName, kSummer);
        EXPECT_EQ(row->usertype, "2");
        fids.insert(stored->id);
    }
    EXPECT_EQ(fids.size(), 3u);
    EXPECT_EQ(AppHarness::analyticsEventCount("sczy"), 3);
}

// What is at the name this second's first picture would take: an earlier filing's picture (on the manual
// clock's same second), or a link planted there, to a file outside the app's folders or to none yet.
enum class AtTheName { EarlierPicture, LinkToAFile, LinkToNothing };

class FilingTakenNameTest : public FilingFixture, public ::testing::WithParamInterface<AtTheName> {};

// The picture is saved under a name of its own: what was at the name, and where a link there leads, stay
// as they were.
TEST_P(FilingTakenNameTest, APictureNeverWritesOverNorThroughWhatIsAtItsName) {
    const auto documents = h.app().context().sandbox().documents();
    std::filesystem::create_directories(documents);
    const auto taken = documents / (DateFormatter::formatNow("yyyyMMddHHmmss") + "-0.jpg");
    const auto target = h.app().home() / "not-the-apps.jpg";
    switch (GetParam()) {
    case AtTheName::EarlierPicture:
        std::ofstream(taken) << "the earlier picture";
        break;
    case AtTheName::LinkToAFile:
        std::ofstream(target) << "not the app's";
        std::filesystem::create_symlink(target, taken);
        break;
    case AtTheName::LinkToNothing:
        std::filesystem::create_symlink(target, taken);
        break;
    }

    ASSERT_TRUE(screen().open("FenkAssetsPickerControllerOne", {{"maximumNumberOfSelectionPhoto", 100}}));
    ASSERT_TRUE(screen().choosePhoto("IMG_0001.jpg")) << screen().lastError();
    ASSERT_TRUE(screen().tap("完成")) << screen().lastError();
    ASSERT_TRUE(chooseUnit(kEdition, kSummer)) << screen().lastError();
    auto chooser = units();
    ASSERT_TRUE(h.app().runUntil([&] { return chooser->mutableArray().size() == 1; }));
    ASSERT_TRUE(upload());

    switch (GetParam()) {
    case AtTheName::EarlierPicture:
        EXPECT_EQ(readFile(taken), "the earlier picture");
        break;
    case AtTheName::LinkToAFile:
        EXPECT_TRUE(std::filesystem::is_symlink(taken));
        EXPECT_EQ(readFile(target), "not the app's");
        break;
    case AtTheName::LinkToNothing:
        EXPECT_TRUE(std::filesystem::is_symlink(taken));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target))) << "made through the link";
        break;
    }
    const std::filesystem::path saved = chooser->mutableArray().at(0);
    EXPECT_NE(saved, taken);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(saved)));
    const auto stored = disk.storedNamed(saved.filename().string());
    ASSERT_TRUE(stored) << saved;
    EXPECT_TRUE(stored->body == readFile(saved));
}

std::string nameOf(const ::testing::TestParamInfo<AtTheName>& info) {
    static const char* const names[] = {"EarlierPicture", "LinkToAFile", "LinkToNothing"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Names, FilingTakenNameTest,
                         ::testing::Values(AtTheName::EarlierPicture, AtTheName::LinkToAFile, AtTheName::LinkToNothing),
                         nameOf);

TEST_F(FilingTest, AVideoIsUploadedWithItsStillAsTheRowsPicture) {
    ASSERT_TRUE(screen().open("FenkAssetsPickerControllerOne", {{"maximumNumberOfSelectionVideo", 1}}));
    auto picker = top();
    ASSERT_TRUE(screen().choosePhoto("IMG_0004.mp4")) << screen().lastError();
    ASSERT_TRUE(screen().tap("完成")) << screen().lastError();
    ASSERT_TRUE(h.app().runUntil([&] {
        screen().advance(0.1);
        return top()->className() == "KWchooseCourseViewController";
    }));
    ASSERT_TRUE(chooseUnit(kEdition, kSpring)) << screen().lastError();
    ASSERT_TRUE(upload());
    EXPECT_EQ(top(), picker);

    ASSERT_EQ(disk.stored().size(), 1u);
    const auto stored = disk.stored().front();
    EXPECT_EQ(stored.type, ".mp4");
    const auto rows = filedRows("video");
    ASSERT_EQ(rows.size(), 1u);
    const std::string mp4 = rows[0].sourceurl;
    EXPECT_EQ(std::filesystem::path(mp4).filename().string(), stored.name);
    EXPECT_TRUE(stored.body == readFile(mp4));
    EXPECT_EQ(rows[0].fid, stored.id);
    const std::string still = rows[0].Thumimage;
    EXPECT_TRUE(still.ends_with("-0.jpg")) << still;
    EXPECT_TRUE(std::filesystem::is_regular_file(still));
}

} // namespace
