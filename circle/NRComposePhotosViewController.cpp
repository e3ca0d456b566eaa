#include "circle/NRComposePhotosViewController.h"

#include "circle/DQAssetsPickerController.h"
#include "circle/MYTextView.h"
#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/media/Asset.h"
#include "platform/media/Camera.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/KWFailureTexts.h"
#include "services/KWFileEntity.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUploadRequestView.h"
#include "ui/KWAttachmentUpload.h"
#include "ui/KWUnusablePictures.h"
#include "ui/KWUpdateTableData.h"
#include "ui/KWWhiteSpace.h"

#include <algorithm>

using namespace platform;

NRComposePhotosViewController::NRComposePhotosViewController() {
    setHidesBottomBarWhenPushed(true);
}

void NRComposePhotosViewController::viewDidLoad() {
    NRComposeBaseViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::fromRGB255(235, 241, 241));
    setLeftBarButton("", "", &NRComposePhotosViewController::reback, "");

    auto sendButton = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 60, 30});
    sendButton->setBackgroundImage(Image::named(kSendPicture));
    auto weak = weakSelf<NRComposePhotosViewController>();
    sendButton->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->send();
    });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(sendButton));

    const Rect bounds = view()->bounds();
    auto strip = NRComposePhotosView::create({0, kStripTop, bounds.width(), bounds.height()});
    strip->setDelegate(weak);
    view()->addSubview(strip);
    photosView_ = strip;
}

std::shared_ptr<KWUpdateTableData> NRComposePhotosViewController::refreshTarget() const {
    if (auto d = delegate())
        return d;
    // Opened by class name, the screen has no delegate: the list under it is the one to reload.
    auto nav = navigationController();
    if (!nav)
        return nullptr;
    const auto& stack = nav->viewControllers();
    auto here = std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    if (here == stack.begin() || here == stack.end())
        return nullptr;
    return std::dynamic_pointer_cast<KWUpdateTableData>(*(here - 1));
}

// --- adding photos ---

void NRComposePhotosViewController::composePhotosViewDidClickAddBtn(NRComposePhotosView&, Button&) {
    if (selectedImages_.size() >= std::size_t(kMaxPhotos)) {
        showSuccessHUD(kTooManyPhotos);
        return;
    }
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<NRComposePhotosViewController>(), std::string(kCancelTitle),
                                               std::nullopt, std::vector<std::string>{kCameraTitle, kAlbumTitle});
    sheet->setTag(kAddSheetTag);
    sheet->showInView(view());
}

void NRComposePhotosViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    if (sheet.tag() != kAddSheetTag)
        return;
    const std::string choice = sheet.buttonTitleAtIndex(index);
    if (choice == kCameraTitle)
        pickImageFromCamera();
    else if (choice == kAlbumTitle)
        pickImageFromAlbum();
}

void NRComposePhotosViewController::pickImageFromCamera() {
    // Only a phone with a camera offers it; otherwise the choice does nothing.
    if (!Camera::isAvailable())
        return;
    Camera::take(Camera::Media::Photo, [weak = weakSelf<NRComposePhotosViewController>()](const Camera::Result& taken) {
        auto self = weak.lock();
        if (!self || taken.cancelled || !taken.image)
            return;
        self->addPhoto(scaleImage(taken.image), "");
    });
}

std::shared_ptr<Image> NRComposePhotosViewController::scaleImage(const std::shared_ptr<Image>& image) {
    if (!image)
        return image;
    const auto jpeg = ImageCodec::jpegData(*image, kCameraJpegQuality);
    if (jpeg.empty())
        return image;
    // Redrawn into a bitmap of the new size: no second JPEG loss before the upload's own encoding.
    auto scaled = ImageCodec::bitmapData(jpeg, kCameraMaxPixels, kCameraMaxPixels);
    if (scaled.empty())
        return image;
    auto result = Image::fromData(std::move(scaled));
    return result ? result : image;
}

void NRComposePhotosViewController::pickImageFromAlbum() {
    auto picker = DQAssetsPickerController::create();
    picker->setDelegate(weakSelf<NRComposePhotosViewController>());
    picker->setAssetsFilter(AssetsGroup::Filter::AllPhotos);
    picker->setMaximumNumberOfSelection(kMaxPhotos - std::int32_t(selectedImages_.size()));
    presentViewController(picker, true);
}

void NRComposePhotosViewController::assetsPickerControllerDidFinishPickingAssets(
    DQAssetsPickerController&, const std::vector<std::shared_ptr<Asset>>& assets) {
    // A photo that gives no picture (damaged, or past what the codec decodes) is named, never dropped unsaid.
    std::vector<std::string> unusable;
    for (const auto& asset : assets) {
        if (!asset)
            continue;
        if (auto picture = asset->fullScreenImage())
            addPhoto(picture, asset->url());
        else
            unusable.push_back(asset->name());
    }
    KWUnusablePictures::tell(*this, unusable);
}

void NRComposePhotosViewController::assetsPickerControllerDidCancel(DQAssetsPickerController&) {
    log("没有选择任何图片");
}

void NRComposePhotosViewController::addPhoto(const std::shared_ptr<Image>& image, const std::string& libraryUrl) {
    // A post holds nine photos at most, however they came.
    if (!image || selectedImages_.size() >= std::size_t(kMaxPhotos))
        return;
    selectedImages_.push_back(image);
    if (!libraryUrl.empty())
        selectedImagePaths_.push_back(libraryUrl);
    if (auto strip = photosView())
        strip->addImage(image);
}

// --- sending ---

void NRComposePhotosViewController::send() {
    if (sending_)
        return;
    const std::string content = textView()->text();
    if (selectedImages_.empty()) {
        if (KWWhiteSpace::isBlank(content)) {
            std::make_shared<AlertView>(kEmptyTitle, kEmptyMessage, std::weak_ptr<AlertViewDelegate>(),
                                        std::optional<std::string>("确定"))
                ->show();
            return;
        }
        sending_ = true;
        postFeed(std::nullopt);
        return;
    }
    sending_ = true;
    view()->endEditing(true);
    std::vector<std::shared_ptr<KWFileEntity>> files;
    for (const auto& image : selectedImages_) {
        auto entity = KWFileEntity::initFileWithImage(image);
        entity->setFileType("jpg");
        files.push_back(entity);
    }
    uploadFiles_ = Json::array();
    auto weak = weakSelf<NRComposePhotosViewController>();
    requestView_ = KWAttachmentUpload::start(
        *this, files,
        [](const KWFileEntity&) {
            return KWFileEntity::FilesMember{KWFileEntity::timeName(), kPhotoFileType};
        },
        [weak](Json stored, bool complete) {
            if (auto self = weak.lock())
                self->uploadEnded(std::move(stored), complete);
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->requestView_.reset();
                self->postFeed(self->uploadFiles_.dump());
            }
        });
}

void NRComposePhotosViewController::uploadEnded(Json files, bool complete) {
    uploadFiles_ = std::move(files);
    log("SetFeedFileKey: {} of {} photos stored", uploadFiles_.size(), selectedImages_.size());
    if (!complete) {
        requestView_.reset();
        sending_ = false;
    }
}

void NRComposePhotosViewController::postFeed(const std::optional<std::string>& files) {
    FormRequest::Fields fields{
        {"Userid", KWSession::account()},
        {"Type", files ? kPhotosType : kTextType},
        {"GradeClass", json::text(Context::current().settings().value(KWMyInfoKey), "gradeclass")},
        {"Content", textView()->text()},
    };
    if (files)
        fields.push_back({"files", *files});
    fields.push_back({"Sign", "1"});
    auto request = KWRequest::post(KWRequest::mainApi(kEndpoint), fields);
    request->setShouldAttemptPersistentConnection(false);
    startRequest<NRComposePhotosViewController>(
        request, [](NRComposePhotosViewController& self, FormRequest& done) { self.postFinished(done); },
        [](NRComposePhotosViewController& self, FormRequest& failed) {
            log("SetFeedFileKey failed: {}", failed.error());
            self.postFailed();
        });
}

void NRComposePhotosViewController::postFinished(const FormRequest& request) {
    sending_ = false;
    const int status = request.responseStatusCode();
    const auto reply = KWRequest::replyObject(request);
    if (status < 200 || status > 299 || !reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        log("SetFeedFileKey refused: HTTP {}", status);
        showErrorHUD(kPublishFailed);
        return;
    }
    if (auto target = refreshTarget())
        target->updateTablelistData();
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void NRComposePhotosViewController::postFailed() {
    sending_ = false;
    showErrorHUD(KWFailureTexts::kServerConnectError);
}

// --- leaving ---

void NRComposePhotosViewController::reback() {
    if (textView()->text().empty() && selectedImages_.empty()) {
        if (auto nav = navigationController())
            nav->popToRootViewControllerAnimated(true);
        return;
    }
    auto alert =
        std::make_shared<AlertView>("", kUnsavedMessage, weakSelf<NRComposePhotosViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kLeaveTitle});
    alert->setTag(kLeaveAlertTag);
    alert->show();
}

void NRComposePhotosViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (alert.tag() != kLeaveAlertTag || alert.buttonTitleAtIndex(index) != kLeaveTitle)
        return;
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}
