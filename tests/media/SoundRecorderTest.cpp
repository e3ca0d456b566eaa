#include "media/KWSoundLocalViewController.h"
#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "media/SoundViewController.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Label.h"
#include "services/SQlite3.h"
#include "tests/media/SoundScreenFixture.h"
#include "tests/support/TempDir.h"
#include "ui/KWCacheCleaner.h"

#include <fmt/format.h>

#include <fstream>
#include <regex>

namespace {

using namespace platform;

class SoundRecorderTest : public SoundScreenFixture {
protected:
    template <class Screen> std::shared_ptr<Screen> openRecorder() {
        auto recorder = std::make_shared<Screen>();
        recorder->setTitle("录音");
        push(recorder);
        return recorder;
    }
    // Records with the big button: `seconds` on the clock, then "结束"; waits for the conversion.
    bool recordAndStop(const std::shared_ptr<KWSoundRecorderViewController>& recorder, double seconds) {
        if (!driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag))
            return false;
        driver.advance(seconds);
        if (!driver.tap("结束"))
            return false;
        return app.runUntil([&] { return !recorder->isConverting(); });
    }
    std::vector<SQlite3::Row> audioRows(const std::string& user = "t1001") {
        std::vector<SQlite3::Row> rows;
        for (const auto& day : SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", user))
            rows.insert(rows.end(), day.begin(), day.end());
        return rows;
    }
    std::vector<std::filesystem::path> mp3s() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(documents()))
            if (entry.path().extension() == ".mp3")
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(SoundRecorderTest, ARecordingBecomesAnMp3ARowAndThePlayer) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag));
    EXPECT_TRUE(driver.findAllByPicture("点击暂停").size() == 1);
    driver.advance(2);
    EXPECT_TRUE(driver.isShowing("00:00:02"));
    // Paused time is not counted, in the label or the recording.
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kStateButtonTag));
    driver.advance(5);
    EXPECT_TRUE(driver.isShowing("00:00:02"));
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kStateButtonTag));
    driver.advance(1.5);
    const std::string stamp = DateFormatter::format("yyyyMMddHHmmssSSSS", app.clock().now());
    ASSERT_TRUE(driver.tap("结束"));
    EXPECT_EQ(driver.hudText(), "正在转换为MP3格式");
    ASSERT_TRUE(app.runUntil([&] { return top() != recorder; }));

    auto player = std::dynamic_pointer_cast<KWSoundPlayViewController>(top());
    ASSERT_TRUE(player);
    const auto mp3 = documents() / (stamp + ".mp3");
    EXPECT_EQ(player->_strPathUrl(), mp3.string());
    ASSERT_TRUE(std::filesystem::exists(mp3));
    std::string error;
    auto decoded = AudioPlayer::create(mp3, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_NEAR(decoded->duration(), 3.5, 0.03);

    const auto rows = audioRows();
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows.front();
    EXPECT_EQ(row.sourceurl, mp3.string());
    EXPECT_EQ(row.time, stamp + ".mp3");
    EXPECT_EQ(row.filename, stamp);
    EXPECT_EQ(row.fid, "");
    EXPECT_EQ(row.audioState, "0");
    EXPECT_EQ(row.usertype, "2");
    EXPECT_EQ(row.size, fmt::format("{:.2f}", std::filesystem::file_size(mp3) / 1024.0));
    EXPECT_FALSE(driver.isShowing("正在转换为MP3格式"));
}

TEST_F(SoundRecorderTest, ThePublishRecorderPushesThePublishPlayerAndKeepsTheDeviceAwakeWhileShown) {
    auto& application = Application::shared();
    auto recorder = openRecorder<SoundViewController>();
    EXPECT_TRUE(application.isIdleTimerDisabled());
    ASSERT_TRUE(recordAndStop(recorder, 1));
    auto player = std::dynamic_pointer_cast<SoundPlayViewController>(top());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->_strPathUrl(), mp3s().at(0).string());
    EXPECT_TRUE(application.isIdleTimerDisabled()) << "the publish player keeps it awake too";
    ASSERT_TRUE(driver.tap("返回_1")) << driver.lastError();
    ASSERT_EQ(top(), recorder);
    EXPECT_TRUE(application.isIdleTimerDisabled()) << "the recorder shown again keeps it awake";
    ASSERT_TRUE(driver.tap("返回_1")) << driver.lastError();
    ASSERT_EQ(top(), second);
    EXPECT_FALSE(application.isIdleTimerDisabled()) << "the device may sleep again once the recorder has gone";

    // The library's recorder leaves the device's sleep alone.
    openRecorder<KWSoundLocalViewController>();
    EXPECT_FALSE(application.isIdleTimerDisabled());
}

TEST_F(SoundRecorderTest, NothingRecordedShowsTheErrorAndStays) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(driver.tap("结束"));
    EXPECT_EQ(driver.hudText(), "你还没有录制音频文件");
    EXPECT_EQ(top(), recorder);
    EXPECT_TRUE(mp3s().empty());
    EXPECT_TRUE(audioRows().empty());
}

TEST_F(SoundRecorderTest, AMissingRecordingIsNothingRecorded) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag));
    driver.advance(1);
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kStateButtonTag));
    std::filesystem::remove(recorder->resultPathUrl());
    ASSERT_TRUE(driver.tap("结束"));
    EXPECT_EQ(driver.hudText(), "你还没有录制音频文件");
    EXPECT_EQ(top(), recorder);
    EXPECT_TRUE(mp3s().empty());
}

TEST_F(SoundRecorderTest, AnMp3ThatCannotBeMadeStopsWithAnErrorAndLeavesNothing) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag));
    driver.advance(1);
    // A file where the Documents folder must be: no MP3 can be made in it.
    std::filesystem::rename(documents(), app.context().sandbox().home() / "Documents.moved");
    std::ofstream(documents()) << "not a folder";
    ASSERT_TRUE(driver.tap("结束"));
    ASSERT_TRUE(app.runUntil([&] { return !recorder->isConverting(); }));
    EXPECT_EQ(driver.hudText(), "转换MP3格式失败");
    EXPECT_FALSE(driver.isShowing("正在转换为MP3格式"));
    EXPECT_EQ(top(), recorder);
    EXPECT_TRUE(audioRows().empty());
}

// The recording's name comes from the clock, which may stand still or meet a name already taken: a filed
// recording, or a link planted to make the recorder write elsewhere. Neither is written; the new
// recording gets a name of its own.
TEST_F(SoundRecorderTest, ANameAlreadyTakenIsNeverWrittenOver) {
    const auto outside = app.context().sandbox().home() / "outside.txt";
    struct Case {
        const char* name;
        bool link;
    } cases[] = {{"a filed recording", false}, {"a planted link", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = openRecorder<KWSoundLocalViewController>();
        ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag));
        driver.advance(1);
        const std::string stamp = DateFormatter::format("yyyyMMddHHmmssSSSS", app.clock().now());
        const auto taken = documents() / (stamp + ".mp3");
        std::ofstream(outside) << "a system file";
        if (c.link)
            std::filesystem::create_symlink(outside, taken);
        else
            std::ofstream(taken) << "a filed recording";
        ASSERT_TRUE(driver.tap("结束"));
        ASSERT_TRUE(app.runUntil([&] { return !recorder->isConverting(); }));

        auto player = std::dynamic_pointer_cast<KWSoundPlayViewController>(top());
        ASSERT_TRUE(player);
        const auto mine = documents() / (stamp + "-2.mp3");
        EXPECT_EQ(player->_strPathUrl(), mine.string());
        std::string error;
        EXPECT_TRUE(AudioPlayer::create(mine, error)) << error;
        EXPECT_EQ(readFile(outside), "a system file");
        if (c.link)
            EXPECT_TRUE(std::filesystem::is_symlink(taken));
        else
            EXPECT_EQ(readFile(taken), "a filed recording");
        std::filesystem::remove(taken);
    }
}

// A link planted where the recording in progress goes (the app may run as root): building the recorder
// screen and recording never write through it; nothing is recorded, and the link and its target stay.
TEST_F(SoundRecorderTest, ALinkPlantedAtTheRecordingInProgressIsNeverWrittenThrough) {
    const auto outside = app.context().sandbox().home() / "outside.txt";
    std::ofstream(outside) << "a system file";
    const auto recording = app.context().sandbox().tmp() / KWSoundRecorderViewController::kRecordingFileName;
    std::filesystem::create_directories(recording.parent_path());
    std::filesystem::create_symlink(outside, recording);

    auto recorder = openRecorder<KWSoundLocalViewController>();
    recorder->view();
    EXPECT_EQ(readFile(outside), "a system file") << "written through the link when the screen was built";
    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag));
    driver.advance(2);
    ASSERT_TRUE(driver.tap("结束"));
    ASSERT_TRUE(app.runUntil([&] { return !recorder->isConverting(); }));
    EXPECT_EQ(readFile(outside), "a system file");
    EXPECT_TRUE(std::filesystem::is_symlink(recording));
    EXPECT_EQ(top(), recorder);
    EXPECT_TRUE(audioRows().empty());
}

// A microphone that cannot be opened records nothing: the recorder says so, and a recording left from an
// earlier time is neither converted nor listed.
TEST_F(SoundRecorderTest, AMicrophoneThatCannotBeOpenedRecordsNothing) {
    app.context().config().set(AudioInput::kConfigKey, {{"mode", "file"}, {"file", "/nonexistent/voice.wav"}});
    auto earlier = openRecorder<KWSoundLocalViewController>();
    const auto leftover = earlier->resultPathUrl();
    std::ofstream(leftover, std::ios::binary) << std::string(64 * 1024, '\x01');

    ASSERT_TRUE(driver.tapTag(KWSoundRecorderViewController::kRecordButtonTag));
    EXPECT_EQ(driver.hudText(), "无法打开麦克风");
    driver.advance(3);
    ASSERT_TRUE(driver.tap("结束"));
    ASSERT_TRUE(app.runUntil([&] { return !earlier->isConverting(); }));
    EXPECT_EQ(driver.hudText(), "无法打开麦克风");
    EXPECT_EQ(top(), earlier);
    EXPECT_TRUE(mp3s().empty());
    EXPECT_TRUE(audioRows().empty());
}

// A store without its table: every insert fails.
class SoundRecorderWithoutStoreTest : public SoundRecorderTest {
protected:
    void SetUp() override {}
};

// The row of a new recording that cannot be stored (the store locked, the disk full): the recorder says so
// and keeps the MP3, which clearing the cache then leaves too: no row names it as uploaded.
TEST_F(SoundRecorderWithoutStoreTest, ARowThatCannotBeStoredIsSaidAndTheRecordingIsKept) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(recordAndStop(recorder, 1));
    EXPECT_EQ(top(), recorder);
    EXPECT_FALSE(driver.isShowing("正在转换为MP3格式"));
    EXPECT_EQ(driver.hudText(), "保存录音失败");
    ASSERT_EQ(mp3s().size(), 1u);
    ASSERT_TRUE(KWCacheCleaner::clear());
    EXPECT_EQ(mp3s().size(), 1u);
}

TEST_F(SoundRecorderTest, ComingBackAndStoppingAgainConvertsTheLastRecordingIntoANewFile) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(recordAndStop(recorder, 1));
    ASSERT_TRUE(driver.tap("返回_1")) << driver.lastError();
    ASSERT_EQ(top(), recorder);
    EXPECT_TRUE(driver.isShowing("00:00:00"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tap("结束"));
    ASSERT_TRUE(app.runUntil([&] { return !recorder->isConverting(); }));
    EXPECT_EQ(mp3s().size(), 2u);
    EXPECT_EQ(audioRows().size(), 2u);
}

} // namespace
