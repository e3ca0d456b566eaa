#pragma once

#include "media/KWMp3Converter.h"
#include "media/KWSoundScreenParts.h"
#include "platform/media/AudioRecorderDelegate.h"
#include "ui/KWRecordingName.h"
#include "ui/UIViewControllerExtend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class AudioRecorder;
class Button;
class Label;
class ProgressHUD;
class TimerLabel;
} // namespace platform

// What both recorder screens do (SoundViewController of the publish flow, KWSoundLocalViewController of the
// resource library and the homework answer): record from the microphone into the temporary linear-PCM file
// "RecordedFile", convert it to an MP3 named by the time in Documents on a thread of the converter's own,
// enter a SourceTab row for it and push the screen's player on the MP3.
//
// A conversion that fails (no recording, an MP3 that cannot be made, an encoder error) leaves no MP3, no row
// and no player: the converting HUD goes and an error HUD says so. A row that cannot be stored takes the
// HUD away and pushes nothing.
//
// Thread rules: main thread only; the conversion's completion comes back on the main queue and does nothing
// once the screen is gone.
class KWSoundRecorderViewController : public UIViewControllerExtend, public platform::AudioRecorderDelegate {
public:
    static constexpr const char* kTitle = KWSoundScreenParts::kTitle;
    static constexpr const char* kNothingRecorded = "你还没有录制音频文件";
    static constexpr const char* kConverting = "正在转换为MP3格式";
    static constexpr const char* kConversionFailed = "转换MP3格式失败";
    // The configured microphone cannot be opened: nothing can be recorded.
    static constexpr const char* kMicrophoneUnavailable = "无法打开麦克风";
    // The MP3 was made but its row could not be stored (the store is locked, the disk is full).
    static constexpr const char* kNotStored = "保存录音失败";
    static constexpr const char* kStop = "结束";
    static constexpr const char* kStampFormat = KWRecordingName::kStampFormat;
    static constexpr const char* kRecordingFileName = "RecordedFile";
    static constexpr int kRecordButtonTag = 100;
    static constexpr int kStateButtonTag = 200;
    static constexpr const char* kNotRecordingPicture = "按下";
    static constexpr const char* kRecordingPicture = "点击暂停";

    KWSoundRecorderViewController();
    ~KWSoundRecorderViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Resets the time label, makes the recorder on the temporary file and prepares it (the header alone).
    void initRecoder();
    // Both record buttons: start or resume, or pause.
    void pressStart();
    // Ends the recording and starts the conversion.
    void btnStop();
    // The conversion's end, on the main thread.
    void convertMp3Finish(const KWMp3Converter::Result& result);
    // The size of the file in bytes; -1 when there is none.
    static int getFileSize(const std::filesystem::path& path);
    void ShowHUD(const std::string& text);
    void removeHUD() override;
    void reBack();

    void audioRecorderDidFinishRecording(platform::AudioRecorder& recorder, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur(platform::AudioRecorder& recorder, const std::string& error) override;

    const std::filesystem::path& resultPathUrl() const { return resultPathUrl_; }
    const std::string& RecoderTime() const { return recoderTime_; }
    const std::string& filePathMp3() const { return filePathMp3_; }
    bool isConverting() const { return converting_; }

protected:
    // SoundViewController keeps the device awake while it is shown.
    virtual bool keepsDeviceAwake() const = 0;
    // The player to push on the new MP3; `stamp` is the recording's time stamp.
    virtual std::shared_ptr<platform::ViewController> makePlayer(const std::string& mp3Path,
                                                                 const std::string& stamp) = 0;
    // The conversion into this MP3 is about to start.
    virtual void willConvert(const std::string& /*mp3Path*/) {}

private:
    std::shared_ptr<platform::Button> btnRecoder_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::TimerLabel> mzTimeLable_;
    std::shared_ptr<platform::AudioRecorder> audioRecoder_;
    std::shared_ptr<platform::ProgressHUD> hud_;
    std::filesystem::path resultPathUrl_;
    std::string recoderTime_;
    std::string filePathMp3_;
    bool converting_ = false;
};
