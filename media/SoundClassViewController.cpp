#include "media/SoundClassViewController.h"

#include "media/KWRecordingPlayerViewController.h"
#include "media/KWSoundScreenParts.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/KWClassCode.h"
#include "services/KWFailureTexts.h"
#include "services/KWSettingsKeys.h"
#include "services/KWWholeFileUpload.h"
#include "services/SQlite3.h"

using namespace platform;

namespace {

// The pause picture of each play picture; the same pairs lead back.
const std::map<std::string, std::string> kPauseOfPlay = {{"播放_1", "暂停1_1"}, {"播放", "暂停"}};

// An answer of the upload API, with the one button "确定".
void showAnswerAlert(const std::string& text) {
    std::make_shared<AlertView>("", text, std::weak_ptr<AlertViewDelegate>{}, "确定")->show();
}

} // namespace

SoundClassViewController::SoundClassViewController() {
    setTitle("");
    navigationItem()->setHidesBackButton(true);
}

void SoundClassViewController::viewDidLoad() {
    setLeftBarButton("", "", &SoundClassViewController::reBack, "");
    auto root = view();
    auto weak = weakSelf<SoundClassViewController>();
    KWSoundScreenParts::addHeader(
        root,
        [weak] {
            if (auto self = weak.lock())
                self->reBack();
        },
        kTitle);
    KWSoundScreenParts::addDisc(root);
    btn_ = std::make_shared<Button>(ButtonType::Custom, KWSoundScreenParts::discFrame());
    btn_->setBackgroundColor(Color::clear());
    btn_->setImage(Image::named(KWSoundScreenParts::playPicture()));
    btn_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->play_mp3();
    });
    root->addSubview(btn_);
    timeLabel_ = KWSoundScreenParts::addTimeLabel(root);

    btm_ = std::make_shared<Button>(ButtonType::Custom, Rect{240, 30, 80, 22});
    btm_->setTitle(std::string(kEditTitle));
    btm_->setTitleColor(Color::white());
    btm_->setHidden(true);
    btm_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->btnStop();
    });
    root->addSubview(btm_);

    const bool tall = KWSoundScreenParts::isTall();
    btnStop_ = std::make_shared<Button>(ButtonType::Custom, Rect{130, tall ? 489.616 : 413.76, 59, 59});
    btnStop_->setBackgroundColor(Color::clear());
    btnStop_->setImage(Image::named(KWRecordingPlayerViewController::kUsePicture));
    btnStop_->setHidden(true);
    btnStop_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->btnStop();
    });
    root->addSubview(btnStop_);
}

void SoundClassViewController::viewWillAppear(bool animated) {
    view()->setBackgroundColor(KWSoundScreenParts::background());
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void SoundClassViewController::play_mp3() {
    // Nothing is ever fetched for this screen to play: the picture alone turns.
    const auto image = btn_->currentImage();
    const std::string shown = image ? image->name() : "";
    for (const auto& [play, pause] : kPauseOfPlay) {
        if (shown == play) {
            btn_->setImage(Image::named(pause));
            return;
        }
        if (shown == pause) {
            btn_->setImage(Image::named(play));
            return;
        }
    }
}

void SoundClassViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void SoundClassViewController::btnStop() {
    auto& settings = Context::current().settings();
    const auto classes = KWClassCode::classesOf(json::member(settings.value(KWUserDicKey), "myclass"));
    dic_ = classes.nameOfCode;
    classNames_ = classes.names;
    if (settings.string(KWUserTypeKey) != "1") {
        if (auto nav = navigationController())
            nav->setNavigationBarHidden(false, false);
        return;
    }
    showHUD(kUploadingText);
    startRequest<SoundClassViewController>(
        KWWholeFileUpload::request(KWWholeFileUpload::kCheckEndpoint, settings.string(KWTaskIdKey), strPathUrl_),
        [](SoundClassViewController& self, const std::optional<Json>& reply) { self.checkArrived(reply); });
}

void SoundClassViewController::checkArrived(const std::optional<Json>& reply) {
    if (!reply)
        return (void)showErrorHUD(KWFailureTexts::kServerConnectFailed);
    const std::string state = json::text(*reply, "state");
    if (state == "0") {
        startRequest<SoundClassViewController>(
            KWWholeFileUpload::request(KWWholeFileUpload::kStoreEndpoint,
                                       Context::current().settings().string(KWTaskIdKey), strPathUrl_),
            [](SoundClassViewController& self, const std::optional<Json>& stored) { self.storeArrived(stored); });
        return;
    }
    if (state != "1")
        return (void)showErrorHUD(KWFailureTexts::kVerify);
    removeHUD();
    showAnswerAlert(kAlreadyUploaded);
}

void SoundClassViewController::storeArrived(const std::optional<Json>& reply) {
    removeHUD();
    if (!reply)
        return;
    if (!KWRequest::isSuccess(*reply, kStateRule))
        return showAnswerAlert(json::text(*reply, "msg"));
    Analytics::shared()->event(kHandInEvent);
    auto& settings = Context::current().settings();
    SQlite3::defaultDBManager()->updateWitype("audio", json::text(*reply, "tfid"), strPathUrl_, "", "", "", "", "",
                                              settings.string(KWUserTypeKey));
    auto nav = navigationController();
    if (!nav)
        return;
    nav->setNavigationBarHidden(false, false);
    popToSecondScreen();
}
