/*
 * Sends a student's chosen answer media and hands it in, or passes a teacher's media on to a
 * chooser screen. checkFileIsExit is the entry. A video is exported and a camera photo written as
 * a JPEG; both are uploaded in chunks and then handed in, and success returns to the homework
 * detail. Album photos are written scaled, then sent one at a time: a check request, and a
 * whole-file request when the check answers "0". mutableArray_ holds the written paths and
 * integerFlag_ the index of the file in flight.
 */
#include "homework/ImageSeeViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/WritableFile.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWAnswerHandIn.h"
#include "services/KWFailureTexts.h"
#include "services/KWFileEntity.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUniqueFile.h"
#include "services/KWUploadRequestView.h"
#include "services/KWWholeFileUpload.h"
#include "services/SQlite3.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWFilesUpload.h"
#include "ui/KWMediaFiles.h"
#include "ui/KWScreenOwnHUD.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWUnusablePictures.h"
#include "ui/KWVideoCompression.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

using namespace platform;

namespace {

constexpr const char* kAnalyticsEvent = "wczy";

// A student is a user whose stored user type is the text "1"; anyone else takes the chooser road
// in checkFileIsExit.
bool isStudent() {
    return Context::current().settings().string(KWUserTypeKey) == "1";
}

// Read from settings at each whole-file request rather than kept on the screen.
std::string taskKey() {
    return Context::current().settings().string(KWTaskIdKey);
}

} // namespace

ImageSeeViewController::ImageSeeViewController() = default;

ImageSeeViewController::~ImageSeeViewController() {
    KWScreenOwnHUD::remove(hud_);
}

std::shared_ptr<Image> ImageSeeViewController::albumVideoStill(const Asset& video) const {
    return video.fullScreenImage();
}

// The album road's HUD while it is up, else the base screen's own HUD.
std::shared_ptr<ProgressHUD> ImageSeeViewController::uploadHUD() const {
    return hud_ ? hud_ : ownHUD();
}

void ImageSeeViewController::removeHUD() {
    KWMediaPreviewController::removeHUD();
    KWScreenOwnHUD::remove(hud_);
}

// Every failure ends here: it clears the busy flag so the button works again, drops the upload
// progress view and both HUDs, then shows the text.
void ImageSeeViewController::fail(const std::string& text) {
    uploading_ = false;
    if (auto uploader = requestView_.lock())
        uploader->removeFromSuperview();
    removeHUD();
    showErrorHUD(text);
}

void ImageSeeViewController::checkFileIsExit() {
    // isUploading also counts the base HUD, so a tap during a video export is ignored even though
    // uploading_ is not set on that road.
    if (isUploading())
        return;
    if (!isStudent()) {
        handOverToChooser();
        return;
    }
    if (!videoFile().empty()) {
        // A video that offers no highest-quality export is not exported: the tap does nothing.
        if (KWVideoCompression::exportable(videoFile()))
            uploadVideo();
        return;
    }
    // Nothing to send: neither album photos nor a camera photo.
    if (!showsAlbumPhotos() && !_image())
        return;
    // Each round starts again from file 0, with the previous round's paths dropped.
    uploading_ = true;
    mutableArray_.clear();
    integerFlag_ = 0;
    if (!showsAlbumPhotos()) {
        savePictures([](ImageSeeViewController& self, std::vector<std::string> paths) {
            if (paths.empty())
                return self.fail(KWFailureTexts::kUpload);
            // A saved photo goes by its path: its entry is named with a time name, not the saved file's name.
            self.uploadChunked(paths, "jpg", "", KWFilesUpload::Entity::ByPath);
        });
        return;
    }
    // The album road keeps one HUD up for the whole check and whole-file chain, which starts at
    // index 0.
    hud_ = KWScreenOwnHUD::show(view(), kUploadingText, true);
    savePictures([](ImageSeeViewController& self, std::vector<std::string> paths) {
        if (paths.empty())
            return self.fail(KWFailureTexts::kUpload);
        self.sendWholeFile(kCheckEndpoint, kCheckTag);
    });
}

// --- the pictures ---

void ImageSeeViewController::savePictures(std::function<void(ImageSeeViewController&, std::vector<std::string>)> then) {
    // The pictures to write: a camera photo as it is, album photos reduced to at most 1100 pixels.
    std::vector<std::shared_ptr<Asset>> assets = showsAlbumPhotos() ? _array() : std::vector<std::shared_ptr<Asset>>{};
    auto photo = showsAlbumPhotos() ? nullptr : _image();
    const auto documents = Context::current().sandbox().documents();
    const std::string time = KWMediaFiles::timeText();
    // Encoding and writing run on a detached thread. Only a weak reference is kept, so a closed
    // screen simply drops the result.
    detachThread([weak = weakSelf<ImageSeeViewController>(), assets, photo, documents, time, then] {
        std::vector<std::string> paths, unusable;
        bool failed = false;
        const std::size_t count = photo ? 1 : assets.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto picture = photo ? photo : assets[i]->scaledImage(1100);
            const auto jpeg = picture ? ImageCodec::jpegData(*picture, 0.0) : ImageCodec::Bytes{};
            // A camera photo whose encoding is empty is not skipped: it falls through to the write
            // failure below.
            if (jpeg.empty() && !photo) {
                // An album photo that cannot be read (damaged, or past what the codec decodes) is left out
                // of the answer, by name: the others are handed in.
                unusable.push_back(assets[i]->name());
                continue;
            }
            // Names are the shared time text plus the index, so a three-photo answer asks for
            // "<time>-0.jpg" through "<time>-2.jpg".
            const auto path = KWUniqueFile::claim(documents, fmt::format("{}-{}", time, i), ".jpg");
            bool written = false;
            if (!jpeg.empty() && !path.empty())
                written = WritableFile::save(path, jpeg.data(), jpeg.size());
            // One failed write discards every path and stops, so the callback sees an empty list
            // and fails the upload.
            if (!written) {
                log("could not write picture {} of the answer", i);
                failed = true;
                paths.clear();
                break;
            }
            paths.push_back(path.string());
        }
        MainQueue::async([weak, paths = std::move(paths), unusable = std::move(unusable), failed, then] {
            auto self = weak.lock();
            if (!self)
                return;
            KWUnusablePictures::tell(*self, unusable);
            // Example: three album photos, one unreadable, gives two paths and a named alert, and
            // the hand-in goes on. If all three are unreadable, it stops quietly after the alert.
            if (paths.empty() && !unusable.empty() && !failed) {
                // Nothing left to hand in: the alert says why, and the screen stays for another choice.
                self->uploading_ = false;
                self->removeHUD();
                return;
            }
            // Stored before the callback, because sendWholeFile indexes mutableArray_.
            self->mutableArray_ = paths;
            then(*self, paths);
        });
    });
}

// --- the chunked road: a camera photo or a video ---

void ImageSeeViewController::uploadVideo() {
    // The export's HUD stays up through the upload and the hand-in, and guards the button meanwhile; a
    // failed export takes it down itself.
    exportVideo([weak = weakSelf<ImageSeeViewController>()](const std::string& path) {
        auto self = weak.lock();
        if (!self)
            return;
        // The export's HUD is reused to show progress, and it stays up until the hand-in reply.
        if (auto hud = self->ownHUD())
            hud->setDetailsLabelText(kCompressedText);
        self->uploadChunked({path}, "mp4", "23", KWFilesUpload::Entity::Loaded);
    });
}

// entity tells KWFilesUpload how to treat each entry: by path for saved photos, Loaded for the
// exported video.
void ImageSeeViewController::uploadChunked(const std::vector<std::string>& paths, const std::string& fileType,
                                           const std::string& typeCode, KWFilesUpload::Entity entity) {
    auto weak = weakSelf<ImageSeeViewController>();
    requestView_ = KWFilesUpload::start(
        view(), paths, fileType,
        // Only this upload's files: a hand-in after a failed one never repeats the earlier entries.
        [typeCode](const KWFileEntity& e) {
            // An empty typeCode lets each file's own type pick the code; the video passes "23".
            return KWFileEntity::FilesMember{e.filename(),
                                             typeCode.empty() ? KWFileEntity::fileTypeCode(e.fileType()) : typeCode};
        },
        [weak](const std::string& list, bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!stored)
                return self->fail(KWFailureTexts::kUpload);
            log("str:{}", list);
            // The progress view is removed and the hand-in sent a quarter second later. The screen
            // is looked up again because it may have closed in between.
            MainQueue::after(0.25, [weak, list] {
                auto screen = weak.lock();
                if (!screen)
                    return;
                if (auto view = screen->requestView_.lock())
                    view->removeFromSuperview();
                screen->finishHomeWork(list);
            });
        },
        entity);
}

void ImageSeeViewController::finishHomeWork(const std::string& files) {
    auto request = KWAnswerHandIn::request(files, KWAnswerHandIn::MissingKey::SentEmpty);
    request->setTag(kHandInTag);
    // Each hand-in opens its own connection rather than reusing a persistent one.
    request->setShouldAttemptPersistentConnection(false);
    startRequest<ImageSeeViewController>(request);
}

void ImageSeeViewController::handInArrived(const FormRequest& request) {
    uploading_ = false;
    removeHUD();
    const auto reply = KWRequest::replyObject(request);
    // A missing or non-object reply counts as a failed hand-in, just as a state outside the rule
    // does.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD(kHandInFailed);
        return;
    }
    Analytics::shared()->event(kAnalyticsEvent);
    returnToHomeworkDetail();
}

// --- the whole-file chain: album photos ---

std::string ImageSeeViewController::wholeFileUrl(const std::string& endpoint, const std::string& taskKey,
                                                 const std::string& file) {
    return KWWholeFileUpload::url(endpoint, taskKey, file);
}

void ImageSeeViewController::sendWholeFile(const char* endpoint, int tag) {
    // Precondition: integerFlag_ is below mutableArray_.size(). The check and the whole-file
    // request for a file share one index.
    const std::string& file = mutableArray_[integerFlag_];
    auto request = KWWholeFileUpload::request(endpoint, taskKey(), file);
    request->setTag(tag);
    startRequest<ImageSeeViewController>(request);
}

void ImageSeeViewController::checkArrived(const FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    const std::string state = reply ? json::text(*reply, "state") : "";
    // "0" means the file is not on the server yet: the same file is sent whole, and the index
    // stays put.
    if (state == "0") {
        sendWholeFile(kWholeFileEndpoint, kWholeFileTag);
        return;
    }
    if (state != "1")
        return fail(KWFailureTexts::kServerConnectError);
    // "1" means already uploaded: the file is counted, and the alert shows that count. Example:
    // with three files, a "1" for file 0 gives 1 and moves on to checking file 1.
    ++integerFlag_;
    std::make_shared<AlertView>("", fmt::format(kAlreadyUploaded, integerFlag_), std::weak_ptr<AlertViewDelegate>{},
                                "确定")
        ->show();
    if (integerFlag_ >= mutableArray_.size()) {
        uploading_ = false;
        removeHUD();
        return;
    }
    sendWholeFile(kCheckEndpoint, kCheckTag);
}

void ImageSeeViewController::wholeFileArrived(const FormRequest& request) {
    // The file and index are taken before the reply is judged, so a failure leaves the index past
    // that file. The next tap resets it to 0.
    const std::string file = mutableArray_[integerFlag_];
    ++integerFlag_;
    const bool last = integerFlag_ >= mutableArray_.size();
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
        return fail(kHandInFailed);
    Analytics::shared()->event(kAnalyticsEvent);
    // Only files actually sent whole are recorded locally, together with the server's "id" and
    // "url" from the reply.
    keepResource(file, *reply);
    if (!last) {
        sendWholeFile(kCheckEndpoint, kCheckTag);
        return;
    }
    uploading_ = false;
    removeHUD();
    popToSecondScreen();
}

// Writes a local file row. The last parameter is the file name without its last four characters,
// so "t-0.jpg" becomes "t-0"; names of four characters or fewer are kept whole.
void ImageSeeViewController::keepResource(const std::string& path, const Json& reply) {
    auto& settings = Context::current().settings();
    const std::string name = std::filesystem::path(path).filename().string();
    SQlite3::defaultDBManager()->insertTeacherUserID(
        settings.string(KWUserIDKey), "image", path, name, json::text(reply, "id"),
        std::to_string(KWDocumentsFile::byteCount(path)), "", "1", "", "", "", "", json::text(reply, "url"),
        settings.string(KWUserTypeKey), name.size() > 4 ? name.substr(0, name.size() - 4) : name);
}

// --- replies ---

void ImageSeeViewController::requestFinished(FormRequest& request) {
    // Replies are routed by the tag set when each request was made; unknown tags are ignored.
    switch (request.tag()) {
    case kHandInTag:
        return handInArrived(request);
    case kCheckTag:
        return checkArrived(request);
    case kWholeFileTag:
        return wholeFileArrived(request);
    default:
        return;
    }
}

void ImageSeeViewController::requestFailed(FormRequest& request) {
    log("{} failed: {}", request.url(), request.error());
    // A failure of any request, at any step, ends the whole round.
    fail(KWFailureTexts::kServerConnectError);
}

// --- a teacher's media go on to filing ---

void ImageSeeViewController::handOverToChooser() {
    // Album photos go on to the chooser by their asset URLs, without saving or uploading.
    if (showsAlbumPhotos()) {
        Json urls = Json::array();
        for (const auto& asset : _array())
            urls.push_back(asset->url());
        pushChooser({{"_array", urls}});
        return;
    }
    if (!videoFile().empty()) {
        // A video without a highest-quality export is not exported, so the tap does nothing, as on
        // the student's road.
        if (!KWVideoCompression::exportable(videoFile()))
            return;
        // The still goes with the video: the album video itself, or the camera movie's picture file.
        const std::string still =
            _array().empty() ? (_image() ? _image()->path().string() : "") : _array().front()->url();
        exportVideo([weak = weakSelf<ImageSeeViewController>(), still](const std::string& path) {
            auto self = weak.lock();
            if (!self)
                return;
            // The export's HUD is taken down before the push, because no upload follows on this
            // road.
            self->removeHUD();
            Json properties = {{"_videoUrl", path}, {"_array", Json::array()}};
            if (!still.empty())
                properties["_array"].push_back(still);
            self->pushChooser(properties);
        });
        return;
    }
    // A camera photo is passed only when it has a file path; otherwise the tap does nothing.
    if (_image() && !_image()->path().empty())
        pushChooser({{"_array", Json::array({_image()->path().string()})}});
}

void ImageSeeViewController::pushChooser(const Json& properties) {
    // The chooser is made by class name. If the registry cannot make it, or the screen is not
    // inside a navigation stack, nothing happens.
    auto chooser = KWScreenRegistry::shareInstance()->make(kChooser, properties);
    auto nav = navigationController();
    if (!chooser || !nav)
        return;
    chooser->view()->setBackgroundColor(Color::white());
    nav->pushViewController(chooser, true);
}

bool ImageSeeViewController::isUploading() const {
    return uploading_ || ownHUD() != nullptr;
}
