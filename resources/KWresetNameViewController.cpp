#include "resources/KWresetNameViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"

using namespace platform;

KWresetNameViewController::KWresetNameViewController() = default;
KWresetNameViewController::~KWresetNameViewController() = default;

void KWresetNameViewController::viewDidLoad() {
    nameField_ = std::make_shared<TextField>(Rect{10, 20, 300, 44});
    nameField_->setPlaceholder(kPlaceholder);
    nameField_->setFont(Font::system(14));
    nameField_->setBorderStyle(TextBorderStyle::Line);
    view()->addSubview(nameField_);
    // A touch outside the field hides the keyboard.
    auto tap =
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<KWresetNameViewController>()](TapGestureRecognizer&) {
            if (auto self = weak.lock())
                self->view()->endEditing(true);
        });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
}

void KWresetNameViewController::viewWillAppear(bool) {
    setNavigationBarEdit();
    setRightBarButton("", "", &KWresetNameViewController::save, kSaveTitle);
}

void KWresetNameViewController::save() {
    const std::string name = nameField_->text();
    if (name.empty()) {
        showTipMsg("名称不能为空");
        return;
    }
    if (fileID_.empty()) {
        showErrorHUD("修改失败");
        return;
    }
    sentName_ = name;
    showHUD("加载中...");
    startRequest<KWresetNameViewController>(
        KWRequest::post(KWRequest::mainApi("SetMyFileName"),
                        {{"UserID", KWSession::account()}, {"Name", name}, {"FID", fileID_}, {"Sign", "1"}}));
}

void KWresetNameViewController::requestFinished(FormRequest& request) {
    removeHUD();
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD("修改失败");
        return;
    }
    showSuccessHUD("修改成功");
    Context::current().settings().set(KWResetNameKey, sentName_);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void KWresetNameViewController::requestFailed(FormRequest&) {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}
