#include "media/KWSoundRecorderViewController.h"

#include "media/KWSoundScreenParts.h"
#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TimerLabel.h"
#include "platform/ui/View.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUniqueFile.h"
#include "services/SQlite3.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWScreenOwnHUD.h"

#include <fmt/format.h>

using namespace platform;

KWSoundRecorderViewController::KWSoundRecorderViewController() = default;
KWSoundRecorderViewController::~KWSoundRecorderViewController() = default;

void KWSoundRecorderViewController::viewDidLoad() {
    auto root = view();
    const bool tall = KWSoundScreenParts::isTall();
    KWSoundScreenParts::addHeader(root, [weak = weakSelf<KWSoundRecorderViewController>()] {
        if (auto self = weak.lock())
            self->reBack();
    });
    auto pressed = [weak = weakSelf<KWSoundRecorderViewController>()](Control&) {
        if (auto self = weak.lock())
            self->pressStart();
    };

    auto record = std::make_shared<Button>(ButtonType::Custom, KWSoundScreenParts::discFrame());
    record->setTag(kRecordButtonTag);
    record->setBackgroundImage(Image::named(tall ? "录音_1" : "录用"));
    record->addAction(ControlEvent::TouchUpInside, pressed);
    root->addSubview(record);

    const double rowY = tall ? 488.48 : 412.8;
    btnRecoder_ = std::make_shared<Button>(ButtonType::Custom, Rect{108, rowY, 104, 40});
    btnRecoder_->setTag(kStateButtonTag);
    btnRecoder_->setBackgroundImage(Image::named(kNotRecordingPicture));
    btnRecoder_->addAction(ControlEvent::TouchUpInside, pressed);
    root->addSubview(btnRecoder_);

    timeLabel_ = KWSoundScreenParts::addTimeLabel(root);
    mzTimeLable_ = TimerLabel::create(timeLabel_, TimerLabel::Kind::Stopwatch);

    auto stop = std::make_shared<Button>(ButtonType::Custom, Rect{root->bounds().width() - 70, rowY, 50, 40});
    stop->setTitle(std::string(kStop));
    stop->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWSoundRecorderViewController>()](Control&) {
        if (auto self = weak.lock())
            self->btnStop();
    });
    root->addSubview(stop);

    initRecoder();
}

void KWSoundRecorderViewController::viewWillAppear(bool animated) {
    view()->setBackgroundColor(KWSoundScreenParts::background());
    if (keepsDeviceAwake())
        Application::shared().setIdleTimerDisabled(true);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    btnRecoder_->setBackgroundImage(Image::named(kNotRecordingPicture));
    mzTimeLable_->reset();
    auto session = AudioSession::sharedInstance();
    session->setCategory(AudioSession::Category::PlayAndRecord);
    session->setActive(true);
}

// The player popped off this screen lets the device sleep once it has disappeared, after this one began to
// show; keep it awake again now that this one is shown.
void KWSoundRecorderViewController::viewDidAppear(bool) {
    if (keepsDeviceAwake())
        Application::shared().setIdleTimerDisabled(true);
}

void KWSoundRecorderViewController::viewDidDisappear(bool) {
    if (keepsDeviceAwake())
        Application::shared().setIdleTimerDisabled(false);
}

void KWSoundRecorderViewController::initRecoder() {
    mzTimeLable_->reset();
    resultPathUrl_ = Context::current().sandbox().tmp() / kRecordingFileName;
    AudioRecorder::Settings settings;
    settings.encoderBitRate = 12800;
    settings.encoderAudioQuality = 64;
    std::string error;
    audioRecoder_ = AudioRecorder::create(resultPathUrl_, settings, error);
    if (!audioRecoder_) {
        log("Init audioRecorder error: {}", error);
        return;
    }
    audioRecoder_->setMeteringEnabled(true);
    audioRecoder_->setDelegate(weakSelf<KWSoundRecorderViewController>());
    audioRecoder_->prepareToRecord();
}

void KWSoundRecorderViewController::pressStart() {
    if (!audioRecoder_) {
        showErrorHUD(kMicrophoneUnavailable);
        return;
    }
    if (audioRecoder_->isRecording()) {
        audioRecoder_->pause();
        mzTimeLable_->pause();
        btnRecoder_->setBackgroundImage(Image::named(kNotRecordingPicture));
        return;
    }
    if (!audioRecoder_->record())
        return;
    mzTimeLable_->start();
    btnRecoder_->setBackgroundImage(Image::named(kRecordingPicture));
}

void KWSoundRecorderViewController::btnStop() {
    btnRecoder_->setBackgroundImage(Image::named(kNotRecordingPicture));
    if (audioRecoder_)
        audioRecoder_->stop();
    mzTimeLable_->pause();
    if (converting_)
        return; // one conversion at a time: the HUD covers the screen until it ends
    // Without a microphone nothing was recorded here: a file left by an earlier recording is not this one.
    if (!audioRecoder_) {
        showErrorHUD(kMicrophoneUnavailable);
        return;
    }

    // A missing recording and a header-only one both hold no sound.
    if (getFileSize(resultPathUrl_) <= static_cast<int>(AudioRecorder::kHeaderBytes)) {
        showErrorHUD(kNothingRecorded);
        return;
    }
    recoderTime_ = DateFormatter::format(kStampFormat, Context::current().clock().now());
    // Claimed before it is written: two recordings in one clock tick, or a name already taken (a filed
    // recording, a planted link), never share a file.
    filePathMp3_ =
        KWUniqueFile::claim(Context::current().sandbox().documents(), recoderTime_, KWRecordingName::kExtension)
            .string();
    if (filePathMp3_.empty()) {
        log("The recording's MP3 cannot be created in {}", Context::current().sandbox().documents().string());
        showErrorHUD(kConversionFailed);
        return;
    }
    converting_ = true;
    willConvert(filePathMp3_);
    KWMp3Converter::start(resultPathUrl_, filePathMp3_,
                          [weak = weakSelf<KWSoundRecorderViewController>()](const KWMp3Converter::Result& result) {
                              if (auto self = weak.lock())
                                  self->convertMp3Finish(result);
                          });
    ShowHUD(kConverting);
}

void KWSoundRecorderViewController::convertMp3Finish(const KWMp3Converter::Result& result) {
    converting_ = false;
    if (!result.succeeded || KWDocumentsFile::byteCount(filePathMp3_) < 0) {
        // The converter has removed what it wrote; nothing is entered or pushed.
        log("{}", result.error);
        removeHUD();
        showErrorHUD(kConversionFailed);
        return;
    }
    const std::string fileName = std::filesystem::path(filePathMp3_).filename().string();
    const std::string stamp = fileName.substr(0, fileName.size() - 4);
    auto player = makePlayer(filePathMp3_, stamp);

    auto& settings = Context::current().settings();
    const std::string size = fmt::format("{:.2f}", getFileSize(filePathMp3_) / 1024.0);
    const bool stored = SQlite3::defaultDBManager()->insertTeacherUserID(
        settings.string(KWUserIDKey), "audio", filePathMp3_, fileName, "", size, "", "0", "", "", "", "", "",
        settings.string(KWUserTypeKey), stamp);
    removeHUD();
    if (!stored) {
        // The MP3 stays: it is the only copy of the recording, and clearing the cache keeps a file of the
        // recorder's naming whether a row names it or not.
        log("The recording {} could not be entered in the resource store", filePathMp3_);
        showErrorHUD(kNotStored);
        return;
    }
    if (auto nav = navigationController())
        nav->pushViewController(player, true);
}

int KWSoundRecorderViewController::getFileSize(const std::filesystem::path& path) {
    return static_cast<int>(KWDocumentsFile::byteCount(path));
}

void KWSoundRecorderViewController::ShowHUD(const std::string& text) {
    KWScreenOwnHUD::remove(hud_);
    hud_ = KWScreenOwnHUD::show(view(), text, false);
}

void KWSoundRecorderViewController::removeHUD() {
    KWScreenOwnHUD::remove(hud_);
}

void KWSoundRecorderViewController::reBack() {
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->popViewControllerAnimated(true);
    }
}

void KWSoundRecorderViewController::audioRecorderDidFinishRecording(AudioRecorder&, bool) {
    log("success---recoder");
}

void KWSoundRecorderViewController::audioRecorderEncodeErrorDidOccur(AudioRecorder&, const std::string&) {
    log("fail--recoder");
}
