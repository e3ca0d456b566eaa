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

#include <fmt/format.h>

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

TEST_F(SoundRecorderTest, ThePublishRecorderPushesThePublishPlayerAndKeepsTheDeviceAwake) {
    auto recorder = openRecorder<SoundViewController>();
    EXPECT_TRUE(Application::shared().isIdleTimerDisabled());
    ASSERT_TRUE(recordAndStop(recorder, 1));
    EXPECT_TRUE(std::dynamic_pointer_cast<SoundPlayViewController>(top()));
    driver.tapBack();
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
    // A folder where the MP3 must go: the encoder cannot open its output.
    const std::string stamp = DateFormatter::format("yyyyMMddHHmmssSSSS", app.clock().now());
    std::filesystem::create_directory(documents() / (stamp + ".mp3"));
    ASSERT_TRUE(driver.tap("结束"));
    ASSERT_TRUE(app.runUntil([&] { return !recorder->isConverting(); }));
    EXPECT_EQ(driver.hudText(), "转换MP3格式失败");
    EXPECT_FALSE(driver.isShowing("正在转换为MP3格式"));
    EXPECT_EQ(top(), recorder);
    EXPECT_TRUE(audioRows().empty());
}

// A store without its table: every insert fails.
class SoundRecorderWithoutStoreTest : public SoundRecorderTest {
protected:
    void SetUp() override {}
};

TEST_F(SoundRecorderWithoutStoreTest, ARowThatCannotBeStoredTakesTheHudAwayAndPushesNothing) {
    auto recorder = openRecorder<KWSoundLocalViewController>();
    ASSERT_TRUE(recordAndStop(recorder, 1));
    EXPECT_EQ(top(), recorder);
    EXPECT_FALSE(driver.isShowing("正在转换为MP3格式"));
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
