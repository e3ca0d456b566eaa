#include "resources/KWchangeDirectoryViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Url.h"
#include "platform/http/FormRequest.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/SQlite3.h"
#include "ui/GVZoomScrollView.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWScreenOwnHUD.h"
#include "ui/KWScreenRegistry.h"

#include <filesystem>

using namespace platform;

namespace {

constexpr int kRenameRequestTag = 1;
constexpr int kDeleteRequestTag = 2;

} // namespace

KWchangeDirectoryViewController::KWchangeDirectoryViewController() { setTitle(kTitle); }

KWchangeDirectoryViewController::~KWchangeDirectoryViewController() = default;

void KWchangeDirectoryViewController::viewDidLoad() {
    setRightBarButton("", "", &KWchangeDirectoryViewController::editFile, kEditTitle);
    setLeftBarButton("", "", &KWchangeDirectoryViewController::reBack, "");
}

void KWchangeDirectoryViewController::viewWillAppear(bool) {
    setNavigationBarEdit();
    view()->setBackgroundColor(Color::white());
    while (!view()->subviews().empty())
        view()->subviews().back()->removeFromSuperview();
    if (flag_ == "video")
        playVideoWithUrl(fileUrl_);
    else
        scanImageFromUrl(fileUrl_);
}

void KWchangeDirectoryViewController::viewWillDisappear(bool) {
    if (flag_ == "video" && mpMovioPlayer_)
        mpMovioPlayer_->stop();
}

void KWchangeDirectoryViewController::playVideoWithUrl(const std::string& path) {
    // A proper file address of the path, whatever characters the file name holds.
    mpMovioPlayer_ = MoviePlayerController::create(url::fileUrl(path));
    mpMovioPlayer_->setShouldAutoplay(false);
    mpMovioPlayer_->view()->setFrame({0, 0, view()->bounds().width(), view()->bounds().height()});
    view()->addSubview(mpMovioPlayer_->view());
    mpMovioPlayer_->prepareToPlay();
}

void KWchangeDirectoryViewController::scanImageFromUrl(const std::string& path) {
    auto zoom = GVZoomScrollView::create(view()->bounds());
    zoom->imageView()->setImage(Image::fromFile(path));
    view()->addSubview(zoom);
    auto doubleTap = std::make_shared<TapGestureRecognizer>(
        [weak = weakSelf<KWchangeDirectoryViewController>()](TapGestureRecognizer& tap) {
            auto self = weak.lock();
            if (auto zoomed = std::dynamic_pointer_cast<GVZoomScrollView>(tap.view()); self && zoomed)
                self->showTwoScale(*zoomed);
        });
    doubleTap->setNumberOfTapsRequired(2);
    zoom->addGestureRecognizer(doubleTap);
}

void KWchangeDirectoryViewController::showTwoScale(GVZoomScrollView& zoom) {
    zoom.setZoomScale(zoom.zoomScale() != kZoomedScale ? kZoomedScale : zoom.minimumScale(), true);
}

void KWchangeDirectoryViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- the edit sheet ---

void KWchangeDirectoryViewController::editFile() {
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<KWchangeDirectoryViewController>(), std::string("取消"),
                                               std::nullopt, std::vector<std::string>{"重命名", "修改目录", "删除"});
    sheet->showInView(view());
}

void KWchangeDirectoryViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    log("index:{}", index);
    log("{}", sheet.buttonTitleAtIndex(index));
    std::shared_ptr<AlertView> alert;
    switch (index) {
    case 0:
        alert = std::make_shared<AlertView>("重命名", " ", weakSelf<KWchangeDirectoryViewController>(),
                                            std::string("取消"), std::vector<std::string>{"确定"});
        alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
        alert->setTag(kRenameTag);
        break;
    case 1:
        moveToChangeDirectory();
        return;
    case 2:
        alert = std::make_shared<AlertView>("提示", "你确定要删除这个资源吗？", weakSelf<KWchangeDirectoryViewController>(),
                                            std::string("取消"), std::vector<std::string>{"确定"});
        alert->setTag(kDeleteTag);
        break;
    default:
        return;
    }
    alert->show();
}

void KWchangeDirectoryViewController::moveToChangeDirectory() {
    auto chooser = KWScreenRegistry::shareInstance()->make(kChooserClass, {{"fileID", fileID_}});
    auto nav = navigationController();
    if (!chooser || !nav)
        return; // the registry has written the missing name to the console; the preview stays
    chooser->view()->setBackgroundColor(Color::fromRGB255(235, 241, 241));
    chooser->setTitle("选择课程");
    nav->pushViewController(chooser, true);
}

void KWchangeDirectoryViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (index != 1)
        return;
    if (alert.tag() == kDeleteTag) {
        startRequest<KWchangeDirectoryViewController>(KWRequest::post(
            KWRequest::mainApi("DelMyFileName"), {{"UserID", KWSession::account()}, {"FID", fileID_}, {"Sign", "1"}},
            kDeleteRequestTag));
        KWScreenOwnHUD::remove(hud_);
        hud_ = KWScreenOwnHUD::show(view(), kDeletingText, true);
    } else if (alert.tag() == kRenameTag) {
        // Sent as typed, an empty name too: the server decides.
        auto field = alert.textFieldAtIndex(0);
        modifyName_ = field ? field->text() : std::string();
        startRequest<KWchangeDirectoryViewController>(
            KWRequest::post(KWRequest::mainApi("SetMyFileName"),
                            {{"UserID", KWSession::account()}, {"Name", modifyName_}, {"FID", fileID_}, {"Sign", "1"}},
                            kRenameRequestTag));
    }
}

// --- the replies ---

void KWchangeDirectoryViewController::removeHUD() { KWScreenOwnHUD::remove(hud_); }

void KWchangeDirectoryViewController::requestFinished(FormRequest& request) {
    removeHUD();
    if (request.tag() == kRenameRequestTag)
        renameFinished(request);
    else if (request.tag() == kDeleteRequestTag)
        deleteFinished(request);
}

void KWchangeDirectoryViewController::requestFailed(FormRequest&) {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}

void KWchangeDirectoryViewController::renameFinished(const FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD("修改失败");
        return;
    }
    showSuccessHUD("修改成功");
    SQlite3::defaultDBManager()->updateSoureWithFidWithName(fileID_, modifyName_,
                                                            Context::current().settings().string(KWUserTypeKey));
}

void KWchangeDirectoryViewController::deleteFinished(const FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD("删除资源失败");
        return;
    }
    // The file goes with its rows only: a row the store keeps (no file id to name it by) keeps its file.
    // Only a regular file of the app's Documents folder is removed, whatever path the row held.
    if (SQlite3::defaultDBManager()->deleteFromSourceTabWithUserID(KWSession::account(), fileID_))
        KWDocumentsFile::removeIfOwned(fileUrl_);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
