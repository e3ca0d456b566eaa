#include "media/KWSoundPlayViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "services/KWAnswerHandIn.h"
#include "services/KWFailureTexts.h"
#include "services/KWFileEntity.h"
#include "services/KWRequest.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUploadRequestView.h"
#include "services/SQlite3.h"
#include "ui/KWScreenRegistry.h"

#include <algorithm>

using namespace platform;

KWSoundPlayViewController::KWSoundPlayViewController() = default;
KWSoundPlayViewController::~KWSoundPlayViewController() = default;

void KWSoundPlayViewController::addOwnViews() {
    btm_ = std::make_shared<Button>(ButtonType::Custom, Rect{240, 30, 80, 22});
    btm_->setTitle(std::string(kEditTitle));
    btm_->setTitleColor(Color::white());
    btm_->setHidden(true);
    btm_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWSoundPlayViewController>()](Control&) {
        if (auto self = weak.lock())
            self->editTapped();
    });
    view()->addSubview(btm_);
}

void KWSoundPlayViewController::prepareToAppear() {
    const bool filed = !fileID_.empty();
    btm_->setHidden(!filed);
    useButton()->setHidden(filed);
}

void KWSoundPlayViewController::btnStop() {
    if (Context::current().settings().string(KWUserTypeKey) == "1")
        handIn();
    else
        file();
}

void KWSoundPlayViewController::file() {
    stopPlayer();
    auto nav = navigationController();
    if (nav)
        nav->setNavigationBarHidden(false, false);
    Json properties = {{"_audioUrl", _strPathUrl()}};
    if (!fileID_.empty())
        properties["fileID"] = fileID_;
    auto chooser = KWScreenRegistry::shareInstance()->make(kChooserClass, properties);
    if (!chooser || !nav)
        return; // the registry has written the missing name to the console; the screen stays
    chooser->view()->setBackgroundColor(Color::white());
    nav->pushViewController(chooser, true);
}

void KWSoundPlayViewController::handIn() {
    if (handingIn_)
        return;
    handingIn_ = true;
    uploadFileNames_.clear();

    auto entity = KWFileEntity::initWithPath(_strPathUrl());
    entity->setFileType("mp3");
    std::vector<std::shared_ptr<KWFileEntity>> files{entity};
    auto uploader = requestView_.lock();
    if (!uploader) {
        uploader = KWUploadRequestView::initWithFrame(view()->bounds());
        uploader->setBackgroundColor(Color::clear());
        view()->addSubview(uploader);
        requestView_ = uploader;
    }
    uploader->setFileArray(files);
    view()->bringSubviewToFront(uploader.get());

    // The upload blocks: it runs on a global queue and comes back to this app's main run loop.
    GlobalQueue::async([uploader, files, app = std::weak_ptr<Context>(Context::currentPtr()),
                        weak = weakSelf<KWSoundPlayViewController>()] {
        uploader->start();
        if (auto context = app.lock())
            context->runLoop().post([weak, files] {
                if (auto self = weak.lock())
                    self->uploadEnded(files);
            });
    });
}

void KWSoundPlayViewController::uploadEnded(const std::vector<std::shared_ptr<KWFileEntity>>& files) {
    const bool anyStored = std::any_of(files.begin(), files.end(), [](const auto& f) { return !f->fileKey().empty(); });
    if (!anyStored) {
        removeUploader();
        showErrorHUD(KWFailureTexts::kUpload);
        handingIn_ = false;
        return;
    }
    const std::string list = KWFileEntity::filesList(files, [this](const KWFileEntity&) {
        KWFileEntity::FilesMember member{KWFileEntity::timeName(), kAnswerFileType};
        uploadFileNames_.push_back(member.filename);
        return member;
    });
    MainQueue::after(kHandOffDelay, [weak = weakSelf<KWSoundPlayViewController>(), list] {
        if (auto self = weak.lock()) {
            self->removeUploader();
            self->sendHandIn(list);
        }
    });
}

void KWSoundPlayViewController::removeUploader() {
    if (auto uploader = requestView_.lock())
        uploader->removeFromSuperview();
    requestView_.reset();
}

void KWSoundPlayViewController::sendHandIn(const std::string& files) {
    auto request = KWAnswerHandIn::request(files, KWAnswerHandIn::MissingKey::SentEmpty);
    request->setShouldAttemptPersistentConnection(false);
    startRequest<KWSoundPlayViewController>(
        request, [](KWSoundPlayViewController& self, FormRequest& done) { self.handInFinished(done); },
        [](KWSoundPlayViewController& self, FormRequest&) { self.handInFailed(); });
}

void KWSoundPlayViewController::handInFailed() {
    handingIn_ = false;
    showErrorHUD(KWFailureTexts::kServerConnectError);
}

void KWSoundPlayViewController::handInFinished(FormRequest& request) {
    handingIn_ = false;
    const Json reply = KWRequest::replyObject(request).value_or(Json::object());
    if (!KWRequest::isSuccess(reply, kStateRule)) {
        auto alert = std::make_shared<AlertView>("", json::text(reply, "msg"), std::weak_ptr<AlertViewDelegate>(),
                                                 std::string("确定"));
        alert->show();
        return;
    }
    Analytics::shared()->event(kHandInEvent);
    auto& settings = Context::current().settings();
    SQlite3::defaultDBManager()->updateWitype("audio", json::text(reply, "tfid"), _strPathUrl(), "", "", "", "", "",
                                              settings.string(KWUserTypeKey));
    auto nav = navigationController();
    if (!nav)
        return;
    nav->setNavigationBarHidden(false, false);
    returnToHomeworkDetail();
}

// --- the edit sheet of a filed resource ---

KWResourceEditSheet& KWSoundPlayViewController::editSheet() {
    if (!editSheet_) {
        auto weak = weakSelf<KWSoundPlayViewController>();
        editSheet_ = KWResourceEditSheet::create(std::static_pointer_cast<UIViewControllerExtend>(shared_from_this()),
                                                 {[weak] {
                                                      if (auto self = weak.lock())
                                                          self->file();
                                                  },
                                                  [weak] {
                                                      auto self = weak.lock();
                                                      if (!self)
                                                          return;
                                                      self->showSuccessHUD("删除资源成功");
                                                      if (auto nav = self->navigationController())
                                                          nav->popViewControllerAnimated(true);
                                                  }});
    }
    return *editSheet_;
}

void KWSoundPlayViewController::editTapped() {
    editSheet().show(fileID_, _strPathUrl());
}

const std::string& KWSoundPlayViewController::modifyName() const {
    static const std::string none;
    return editSheet_ ? editSheet_->modifyName() : none;
}
