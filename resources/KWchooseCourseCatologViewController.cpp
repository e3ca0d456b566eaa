#include "resources/KWchooseCourseCatologViewController.h"

#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/WritableFile.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/Reachability.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "resources/KWCloudDiskRequest.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUniqueFile.h"
#include "services/SQlite3.h"
#include "ui/KWUnusablePictures.h"

#include <fmt/format.h>

using namespace platform;

namespace {

constexpr const char* kCellIdentifier = "cellIdentifier";
constexpr const char* kAssetScheme = "assets-library://";

// One picture to save: an album asset (a photo, or a video whose still is taken), or a picture file.
struct PictureSource {
    std::shared_ptr<Asset> asset;
    std::filesystem::path file;
};

// JPEG at the smallest size, written whole or not at all over the empty file claimed for it. Returns the
// path either way: a picture that could not be written is a file that is not there, which the upload
// refuses to send.
std::string saveImage(const std::shared_ptr<Image>& image, const std::filesystem::path& path) {
    if (path.empty())
        return {};
    const auto bytes = image ? ImageCodec::jpegData(*image, 0.0) : ImageCodec::Bytes{};
    std::error_code error;
    if (!bytes.empty() && WritableFile::save(path, bytes.data(), bytes.size()))
        return path.string();
    std::filesystem::remove(path, error);
    return path.string();
}

std::string nameOf(const std::string& pathOrUrl) {
    return std::filesystem::path(pathOrUrl).filename().string();
}

std::string userType() {
    return Context::current().settings().string(KWUserTypeKey);
}

} // namespace

KWchooseCourseCatologViewController::KWchooseCourseCatologViewController() = default;

KWchooseCourseCatologViewController::~KWchooseCourseCatologViewController() {
    if (HUD_)
        HUD_->removeFromSuperview();
}

// --- view ---

void KWchooseCourseCatologViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    const bool tall = DeviceProfile::current().isTallScreen();
    const double barY = tall ? 460 : 371;
    auto bar = std::make_shared<View>(Rect{0, barY, 320, 45});
    bar->setBackgroundColor(Color::fromRGB255(73, 73, 73));
    view()->addSubview(bar);

    uploadBtn_ = std::make_shared<Button>(ButtonType::System, Rect{230, barY + 10, 80, 23});
    uploadBtn_->setTitle(kUploadTitle);
    uploadBtn_->setTitleColor(Color::white());
    uploadBtn_->setBackgroundImage(Image::named("上传按钮_1"));
    uploadBtn_->setBackgroundImage(Image::named("上传按钮-按下时_1"), ControlState::Highlighted);
    uploadBtn_->addAction(ControlEvent::TouchUpInside,
                          [weak = weakSelf<KWchooseCourseCatologViewController>()](Control&) {
                              if (auto self = weak.lock())
                                  self->uploadCourses();
                          });
    view()->addSubview(uploadBtn_);

    pTableView_ = std::make_shared<TableView>(Rect{0, 0, 320, tall ? 459.0 : 371.0});
    pTableView_->setTableFooterView(std::make_shared<View>());
    auto self = std::static_pointer_cast<KWchooseCourseCatologViewController>(shared_from_this());
    pTableView_->setDataSource(self);
    pTableView_->setDelegate(self);
    view()->addSubview(pTableView_);

    setLeftBarButton("", "", &KWchooseCourseCatologViewController::reBack, "");
    saveImages();
}

void KWchooseCourseCatologViewController::viewWillAppear(bool) {
    setNavigationBarEdit();
    if (unitCode_ == kOtherEditionCode) {
        uCode_ = kOtherEditionCode;
        keyId_ = uCode_;
        keyName_ = kOtherUnitName;
    }
    requestDatas();
    if (!fileID_.empty())
        uploadBtn_->setTitle(kMoveTitle);
}

void KWchooseCourseCatologViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- the unit list ---

void KWchooseCourseCatologViewController::startListRequest(
    const std::string& endpoint, const FormRequest::Fields& fields,
    void (KWchooseCourseCatologViewController::*arrived)(FormRequest&)) {
    startRequest<KWchooseCourseCatologViewController>(
        KWRequest::post(KWRequest::mainApi(endpoint), fields),
        [arrived](KWchooseCourseCatologViewController& self, FormRequest& done) { (self.*arrived)(done); },
        [](KWchooseCourseCatologViewController& self, FormRequest&) {
            self.removeHUD();
            self.showErrorHUD(KWFailureTexts::kNetwork);
        });
}

void KWchooseCourseCatologViewController::requestDatas() {
    showHUD(kLoadingText);
    startListRequest("GetMyEditionUnits", {{"UserID", KWSession::account()}, {"UnitCode", unitCode_}, {"Sign", "1"}},
                     &KWchooseCourseCatologViewController::unitsArrived);
}

void KWchooseCourseCatologViewController::unitsArrived(FormRequest& request) {
    removeHUD();
    if (!pDictionary_.take(request, kStateRule)) {
        showErrorHUD(kRefusedText);
        return;
    }
    // A new list shows every row with the empty circle; the unit chosen before stays the one filed under.
    lastIndexPath_.reset();
    pTableView_->reloadData();
}

bool KWchooseCourseCatologViewController::choosable(const Json& unit) {
    return json::text(unit, "ucode").size() == kUnitCodeLength;
}

int KWchooseCourseCatologViewController::numberOfRowsInSection(TableView&, int) {
    return int(pDictionary_.count());
}

std::shared_ptr<TableViewCell> KWchooseCourseCatologViewController::cellForRowAtIndexPath(TableView& table,
                                                                                          const IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    while (!cell->contentView()->subviews().empty())
        cell->contentView()->subviews().back()->removeFromSuperview();
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->textLabel()->setFont(Font::system(14));
    cell->textLabel()->setTextColor(Color::fromRGB255(93, 93, 93));
    const Json* item = pDictionary_.item(path.row);
    cell->textLabel()->setText(item ? json::text(*item, "uname") : std::string());
    // The chosen unit keeps its filled circle when its row comes back into view in a reused cell.
    const bool chosen = lastIndexPath_ == path;
    cell->imageView()->setImage(item && choosable(*item) ? Image::named(chosen ? kFilledCircle : kEmptyCircle)
                                                         : nullptr);
    return cell;
}

void KWchooseCourseCatologViewController::willDisplayCell(TableView& table, TableViewCell& cell,
                                                          const IndexPath& path) {
    if (path.row == table.numberOfRowsInSection(path.section) - 1)
        cell.setSeparatorInset({10, 0, 0, 0});
}

void KWchooseCourseCatologViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    const Json* item = pDictionary_.item(path.row);
    if (!item || !choosable(*item))
        return;
    if (auto cell = table.cellForRowAtIndexPath(path))
        cell->imageView()->setImage(Image::named(kFilledCircle));
    if (lastIndexPath_ && *lastIndexPath_ != path)
        if (auto previous = table.cellForRowAtIndexPath(*lastIndexPath_))
            previous->imageView()->setImage(Image::named(kEmptyCircle));
    lastIndexPath_ = path;
    uCode_ = json::text(*item, "ucode");
    keyId_ = uCode_;
    keyName_ = json::text(*item, "uname");
    table.deselectRowAtIndexPath(path, true);
}

// --- the bottom button ---

void KWchooseCourseCatologViewController::uploadCourses() {
    if (!keyId_)
        return;
    if (!fileID_.empty()) {
        requestDatas(fileID_);
        return;
    }
    switch (Reachability::currentStatus()) {
    case Reachability::Status::ViaWiFi:
        beginUpload();
        break;
    case Reachability::Status::ViaWWAN: {
        auto alert =
            std::make_shared<AlertView>(kNetworkTitle, kCellularText, weakSelf<KWchooseCourseCatologViewController>(),
                                        "取消", std::vector<std::string>{"确定"});
        alert->setTag(kCellularAlertTag);
        alert->show();
        break;
    }
    case Reachability::Status::NotReachable:
        std::make_shared<AlertView>(kNetworkTitle, kNoNetworkText, std::weak_ptr<AlertViewDelegate>(), "取消",
                                    std::vector<std::string>{"确定"})
            ->show();
        break;
    }
}

void KWchooseCourseCatologViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (alert.tag() == kCellularAlertTag && index == 1)
        beginUpload();
}

void KWchooseCourseCatologViewController::beginUpload() {
    ShowHUD(kUploadingText);
    timer_ = ScopedTimer(Context::current().runLoop().scheduleRepeating(
        kTimerInterval, [weak = weakSelf<KWchooseCourseCatologViewController>()] {
            if (auto self = weak.lock())
                self->reviseRequestDatas();
        }));
}

void KWchooseCourseCatologViewController::ShowHUD(const std::string& text) {
    removeHud();
    auto nav = navigationController();
    auto over = nav ? nav->view() : view();
    HUD_ = std::make_shared<ProgressHUD>(over->bounds());
    HUD_->setMode(ProgressHUDMode::Text);
    HUD_->setLabelFont(Font::system(20));
    HUD_->setAnimationType(ProgressHUDAnimation::Fade);
    HUD_->setDetailsLabelText(text);
    over->addSubview(HUD_);
    HUD_->show(true);
}

void KWchooseCourseCatologViewController::removeHud() {
    if (!HUD_)
        return;
    HUD_->hide(false);
    HUD_->removeFromSuperview();
    HUD_.reset();
}

void KWchooseCourseCatologViewController::setProgress(double progress) {
    if (HUD_)
        HUD_->setDetailsLabelText(fmt::format("已经上传:{:.0f}%", progress * 100));
}

// --- the move ---

void KWchooseCourseCatologViewController::requestDatas(const std::string& fileId) {
    showHUD(kMovingText);
    startListRequest(
        "SetMyFileUnitCode",
        {{"UserID", KWSession::account()}, {"UnitCode", keyId_.value_or("")}, {"FID", fileId}, {"Sign", "1"}},
        &KWchooseCourseCatologViewController::moveArrived);
}

void KWchooseCourseCatologViewController::moveArrived(FormRequest& request) {
    removeHUD();
    // The move's reply is read on its own: the unit rows keep reading the unit list.
    auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD(kMoveRefusedText);
        return;
    }
    showSuccessHUD(kMovedText);
    if (auto db = SQlite3::defaultDBManager())
        db->updateSoureWithFidWithKeyId(fileID_, keyId_.value_or(""), keyName_, userType());
    popToSecondScreen();
}

// --- the pictures ---

void KWchooseCourseCatologViewController::saveImages() {
    mutableArray_.clear();
    imagesExpected_ = array_.size();
    if (array_.empty())
        return;
    std::vector<PictureSource> sources;
    pictureNames_.clear();
    for (const auto& item : array_) {
        if (item.starts_with(kAssetScheme))
            sources.push_back({PhotoAlbum::shared()->assetForURL(item), {}});
        else
            sources.push_back({nullptr, item});
        // What the teacher knows the picture by: the album's file name.
        pictureNames_.push_back(sources.back().asset ? sources.back().asset->name() : nameOf(item));
    }
    // The names are claimed here, in order: a second filing in the same second gets names of its own.
    const std::string time = DateFormatter::formatNow("yyyyMMddHHmmss");
    const auto documents = Context::current().sandbox().documents();
    std::vector<std::filesystem::path> names;
    for (std::size_t i = 0; i < sources.size(); ++i)
        names.push_back(KWUniqueFile::claim(documents, fmt::format("{}-{}", time, i), ".jpg"));
    GlobalQueue::async([sources = std::move(sources), names = std::move(names),
                        weak = weakSelf<KWchooseCourseCatologViewController>()] {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const auto& source = sources[i];
            auto image = source.asset ? source.asset->scaledImage(kPictureMaxPixels)
                                      : (source.file.empty() ? nullptr : Image::fromFile(source.file));
            std::string path = saveImage(image, names[i]);
            // Each path is added on the main thread, where the timer counts them.
            MainQueue::async([weak, path = std::move(path)] {
                if (auto self = weak.lock())
                    self->imageSaved(path);
            });
        }
    });
}

void KWchooseCourseCatologViewController::imageSaved(std::string path) {
    mutableArray_.push_back(std::move(path));
}

// --- the upload ---

void KWchooseCourseCatologViewController::reviseRequestDatas() {
    if (!keyId_)
        return;
    if (mutableArray_.size() < imagesExpected_)
        return; // the pictures are still being saved
    timer_.cancel();
    startUploading();
}

std::shared_ptr<FormRequest> KWchooseCourseCatologViewController::makeUpload(const std::string& path, const char* type,
                                                                             int tag, double timeOut) {
    auto request = KWCloudDiskRequest::upload(path, type, keyId_.value_or(""), timeOut);
    if (!request)
        return nullptr;
    request->setTag(tag);
    const bool picture = tag != kSingleFileTag;
    using Self = KWchooseCourseCatologViewController;
    // Made now, started by the screen's scope as the uploads take turns.
    request->onFinished = whileOnScreen<Self, FormRequest&>([picture](Self& self, FormRequest& done) {
        if (picture)
            self.requestSuccess(done);
        else
            self.requestFinished(done);
    });
    request->onFailed =
        whileOnScreen<Self, FormRequest&>([](Self& self, FormRequest& done) { self.requestFailed(done); });
    request->onUploadProgress = whileOnScreen<Self, std::int64_t, std::int64_t>(
        [tag](Self& self, std::int64_t sent, std::int64_t) { self.progressed(tag, sent); });
    return request;
}

void KWchooseCourseCatologViewController::startUploading() {
    uploads_.clear();
    integer_ = 0;
    nextPicture_ = 0;
    inFlight_ = 0;
    totalBytes_ = 0;
    failed_ = false;

    std::vector<Upload> files;
    if (!audioUrl_.empty()) {
        files.push_back({audioUrl_, kSingleFileTag,
                         makeUpload(audioUrl_, KWCloudDiskRequest::kRecordingType, kSingleFileTag, kUploadTimeOut)});
    } else if (videoUrl_.empty()) {
        // A picture whose file is not there (it could not be read, or is gone since) is named and left out;
        // the others are filed.
        std::vector<std::string> leftOut;
        for (std::size_t i = 0; i < mutableArray_.size(); ++i) {
            const int tag = kPictureTagBase + int(files.size());
            if (auto request = makeUpload(mutableArray_[i], KWCloudDiskRequest::kPictureType, tag, kUploadTimeOut))
                files.push_back({mutableArray_[i], tag, std::move(request)});
            else
                leftOut.push_back(i < pictureNames_.size() ? pictureNames_[i] : nameOf(mutableArray_[i]));
        }
        KWUnusablePictures::tell(*this, leftOut);
    } else {
        // A video keeps the client's time-out: an inactivity limit, so a long upload that moves goes on.
        files.push_back(
            {videoUrl_, kSingleFileTag, makeUpload(videoUrl_, KWCloudDiskRequest::kVideoType, kSingleFileTag, 0)});
    }
    // Nothing to send: the upload ends here, and its HUD with it.
    if (files.empty()) {
        removeHud();
        return;
    }
    // A recording or a video that is not there is not sent: it fails as a request with no file to read would.
    if (std::any_of(files.begin(), files.end(), [](const Upload& u) { return !u.request; })) {
        removeHud();
        showErrorHUD(kDisconnectedText);
        return;
    }
    uploads_ = std::move(files);
    for (const auto& upload : uploads_)
        totalBytes_ += std::int64_t(std::filesystem::file_size(upload.path));
    setProgress(0);
    if (uploads_.front().tag == kSingleFileTag) {
        inFlight_ = 1;
        nextPicture_ = 1;
        requests().start(uploads_.front().request);
    } else {
        startNextPictures();
    }
}

void KWchooseCourseCatologViewController::startNextPictures() {
    while (!failed_ && inFlight_ < kPicturesAtOnce && nextPicture_ < uploads_.size()) {
        ++inFlight_;
        requests().start(uploads_[nextPicture_++].request);
    }
}

void KWchooseCourseCatologViewController::progressed(int tag, std::int64_t sent) {
    std::int64_t total = 0;
    for (auto& upload : uploads_) {
        if (upload.tag == tag) {
            // The bytes this report adds to what the request had sent.
            log("==={}", sent - upload.sent);
            upload.sent = sent;
        }
        total += upload.sent;
    }
    if (totalBytes_ > 0)
        setProgress(double(total) / double(totalBytes_));
}

void KWchooseCourseCatologViewController::requestSuccess(FormRequest& request) {
    --inFlight_;
    ++integer_;
    const bool last = integer_ == uploads_.size();
    if (last)
        removeHud();
    const std::size_t index = std::size_t(request.tag() - kPictureTagBase);
    auto file = KWCloudDiskRequest::accepted(request);
    if (!file || index >= uploads_.size()) {
        showRefusal(request);
    } else {
        Analytics::shared()->event(kUploadEvent);
        insertRow("image", uploads_[index].path, "", file->id, file->url);
        if (last)
            popToSecondScreen();
    }
    startNextPictures();
}

void KWchooseCourseCatologViewController::requestFinished(FormRequest& request) {
    inFlight_ = 0;
    removeHud();
    auto file = KWCloudDiskRequest::accepted(request);
    if (!file) {
        showRefusal(request);
        return;
    }
    Analytics::shared()->event(kUploadEvent);
    if (!audioUrl_.empty()) {
        if (auto db = SQlite3::defaultDBManager())
            db->updateWitype("audio", file->id, audioUrl_, className_, classId_, keyName_, keyId_.value_or(""),
                             file->url, userType());
    } else {
        insertRow("video", videoUrl_, mutableArray_.empty() ? std::string() : mutableArray_.front(), file->id,
                  file->url);
    }
    popToSecondScreen();
}

void KWchooseCourseCatologViewController::requestFailed(FormRequest& request) {
    removeHud();
    if (failed_)
        return;
    failed_ = true;
    showErrorHUD(kDisconnectedText);
    // The other pictures of the filing go no further: the teacher files them again with the button.
    for (auto& upload : uploads_)
        if (upload.request.get() != &request && !upload.request->isComplete())
            upload.request->cancel();
    nextPicture_ = uploads_.size();
    inFlight_ = 0;
}

void KWchooseCourseCatologViewController::showRefusal(const FormRequest& request) {
    std::make_shared<AlertView>("", KWCloudDiskRequest::refusal(request), std::weak_ptr<AlertViewDelegate>(), "确定")
        ->show();
}

void KWchooseCourseCatologViewController::insertRow(const std::string& type, const std::string& path,
                                                    const std::string& thumb, const std::string& id,
                                                    const std::string& url) {
    auto db = SQlite3::defaultDBManager();
    if (!db)
        return;
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string shown = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    db->insertTeacherUserID(KWSession::account(), type, path, name, id, std::to_string(error ? 0 : size), thumb, "1",
                            className_, classId_, keyName_, keyId_.value_or(""), url, userType(), shown);
}
