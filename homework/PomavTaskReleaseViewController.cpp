#include "homework/PomavTaskReleaseViewController.h"

#include "homework/DetailAnswerSources.h"
#include "homework/KWFileDisplayView.h"
#include "homework/KWPlaceholderTextView.h"
#include "homework/KWTaskTypeHeader.h"
#include "homework/SelectClassViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/WritableFile.h"
#include "platform/http/FormRequest.h"
#include "platform/media/ImageCodec.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "services/KWClassCode.h"
#include "services/KWFailureTexts.h"
#include "services/KWFileEntity.h"
#include "services/KWNotificationNames.h"
#include "services/KWSession.h"
#include "services/KWUniqueFile.h"
#include "services/KWUploadRequestView.h"
#include "services/KWUserInfomation.h"
#include "ui/HUDHelper.h"
#include "ui/KWAttachmentUpload.h"
#include "ui/KWCommonMethod.h"
#include "ui/KWScreenOwnHUD.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWWhiteSpace.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

using namespace platform;

namespace {

constexpr const char* kPreviewClass = "PomavDetailPreviewViewController";
constexpr const char* kVideoTile = "videoicon.png";
constexpr const char* kReleaseCancelTitle = "取消";
constexpr const char* kLeaveTitle = "退出";
constexpr const char* kStampFormat = "yyyyMMddHHmmss";

struct PublishFlag {
    bool canPublish = true;
};

std::shared_ptr<View> keyWindowView() {
    auto window = Application::shared().keyWindow();
    return window ? std::static_pointer_cast<View>(window) : nullptr;
}

// "info"."id" of a reply, as the analytics event's one argument; none when the reply has none.
std::vector<std::string> publishedId(const Json& reply) {
    const std::string id = json::text(json::object(reply, "info"), "id");
    return id.empty() ? std::vector<std::string>{} : std::vector<std::string>{id};
}

} // namespace

PomavTaskReleaseViewController::PomavTaskReleaseViewController() = default;

PomavTaskReleaseViewController::~PomavTaskReleaseViewController() = default;

bool PomavTaskReleaseViewController::canPublish() {
    return Context::current().shared<PublishFlag>()->canPublish;
}

void PomavTaskReleaseViewController::setCanPublish(bool can) {
    Context::current().shared<PublishFlag>()->canPublish = can;
}

bool PomavTaskReleaseViewController::noticeMode() const {
    return taskOrMessage_ == kNoticeMode;
}

bool PomavTaskReleaseViewController::onStack() const {
    auto nav = navigationController();
    if (!nav)
        return false;
    const auto& stack = nav->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
}

bool PomavTaskReleaseViewController::selectionOpen() const {
    auto selection = selection_.lock();
    auto nav = navigationController();
    if (!selection || !nav)
        return false;
    const auto& stack = nav->viewControllers();
    return std::find(stack.begin(), stack.end(), selection) != stack.end();
}

// --- the view ---

void PomavTaskReleaseViewController::viewDidLoad() {
    setCanPublish(true);
    setTitle(noticeMode() ? kNoticeTitle : kHomeworkTitle);
    auto weak = weakSelf<PomavTaskReleaseViewController>();
    auto& center = Context::current().notifications();
    observations_.push_back(center.observe(KWMediaHandOverNotification, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->voruvevu();
    }));
    observations_.push_back(center.observe(KWClassHandOverNotification, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->sendzhi();
    }));
    setLeftBarButton("", "", &PomavTaskReleaseViewController::reBack, "");

    auto root = view();
    const Rect bounds = root->bounds();
    // Behind everything: a tap anywhere else puts the keyboard away.
    auto backdrop = std::make_shared<Button>(ButtonType::Custom, bounds);
    backdrop->setBackgroundColor(Color::clear());
    backdrop->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->down();
    });
    root->addSubview(backdrop);
    KWTaskTypeHeader::addTo(root, buttonTag_);

    const bool tall = DeviceProfile::current().isTallScreen();
    const double top = noticeMode() ? 40 : 90;
    contentTextView_ = KWPlaceholderTextView::create({5, top, bounds.width() - 10, tall ? 140.0 : 73.0});
    KWCommonMethod::addBorder(*contentTextView_, 1, Color::fromRGB255(220, 220, 223, 0.5), 0);
    contentTextView_->setFont(Font::system(15));
    contentTextView_->setDelegate(std::static_pointer_cast<PomavTaskReleaseViewController>(shared_from_this()));
    contentTextView_->setPlaceholder(noticeMode() ? kNoticePlaceholder : kHomeworkPlaceholder);
    root->addSubview(contentTextView_);

    std::shared_ptr<Button> publish;
    if (noticeMode()) {
        publish = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 60, 30});
        publish->setBackgroundImage(Image::named(kSendPicture));
        auto label = std::make_shared<Label>(Rect{5, 4, 200, 32});
        label->setText("发布内容:");
        root->addSubview(label);
    } else {
        publish = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 60, 20});
        publish->setTitle(std::string(kNextTitle));
    }
    publish->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->didReleseButtonEvent();
    });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(publish));

    const double textBottom = contentTextView_->frame().maxY();
    if (!noticeMode()) {
        auto add = std::make_shared<Button>(ButtonType::Custom, Rect{245, textBottom, 65, 23});
        add->setBackgroundImage(Image::named(kAddPicture));
        add->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock())
                self->myAction();
        });
        root->addSubview(add);
    }
    buildPanel(textBottom);
    contentTextView_->becomeFirstResponder();
    // A tap on the screen ends editing; a tap in the text view still reaches it and begins editing again.
    auto endEditing = std::make_shared<TapGestureRecognizer>([weak](TapGestureRecognizer&) {
        if (auto self = weak.lock())
            self->view()->endEditing(true);
    });
    endEditing->setCancelsTouchesInView(false);
    root->addGestureRecognizer(endEditing);
}

void PomavTaskReleaseViewController::buildPanel(double textBottom) {
    const double screenHeight = DeviceProfile::current().isTallScreen() ? 568 : 480;
    auto panel = std::make_shared<View>(Rect{0, textBottom + 30, 320, screenHeight - textBottom + 4});
    panel->setHidden(true);
    auto weak = weakSelf<PomavTaskReleaseViewController>();
    struct Source {
        double x;
        const char* normal;
        const char* highlighted;
        void (PomavTaskReleaseViewController::*action)();
        const char* caption;
        double captionX;
    };
    for (const Source& source : {
             Source{35, "音频2.png", "音频1.png", &PomavTaskReleaseViewController::callTheVoice, "音频附件", 49},
             Source{119, "图片2.png", "图片1.png", &PomavTaskReleaseViewController::callThePhoto, "图片附件", 135},
             Source{209, "视频2.png", "视频1.png", &PomavTaskReleaseViewController::callTheVideo, "视频附件", 222},
         }) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect{source.x, 5, 70, 53});
        button->setBackgroundImage(Image::named(source.normal));
        button->setBackgroundImage(Image::named(source.highlighted), ControlState::Highlighted);
        button->addAction(ControlEvent::TouchUpInside, [weak, action = source.action](Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        panel->addSubview(button);
        auto caption = std::make_shared<Label>(Rect{source.captionX, 43, 70, 17});
        caption->setFont(Font::system(10));
        caption->setText(source.caption);
        panel->addSubview(caption);
    }
    auto upper = std::make_shared<View>(Rect{0, 2, 320, 1});
    upper->setBackgroundColor(Color::fromRGB255(30, 220, 223, 0.5));
    panel->addSubview(upper);
    auto lower = std::make_shared<View>(Rect{0, 59, 320, 1});
    lower->setBackgroundColor(Color::fromRGB255(220, 220, 223, 0.5));
    panel->addSubview(lower);
    auto strip = std::make_shared<ScrollView>(Rect{0, 75, 320, 100});
    strip->setBackgroundColor(Color::clear());
    strip->setShowsHorizontalScrollIndicator(true);
    panel->addSubview(strip);
    view()->addSubview(panel);
    panel_ = panel;
    strip_ = strip;
}

void PomavTaskReleaseViewController::down() {
    contentTextView_->resignFirstResponder();
}

void PomavTaskReleaseViewController::myAction() {
    down();
    if (auto panel = attachmentPanel())
        panel->setHidden(false);
}

// --- the sheets ---

void PomavTaskReleaseViewController::offerSources(const std::string& kind) {
    if (!sources_)
        sources_ = std::make_shared<DetailAnswerSources>(
            [weak = weakSelf<PomavTaskReleaseViewController>()](const std::shared_ptr<ViewController>& screen,
                                                                bool animated) {
                auto self = weak.lock();
                auto nav = self ? self->navigationController() : nullptr;
                if (!nav)
                    return;
                // What this screen opened hands its media back here.
                self->awaitingMedia_ = true;
                screen->setHidesBottomBarWhenPushed(true);
                screen->view()->setBackgroundColor(Color::white());
                nav->pushViewController(screen, animated);
            },
            DetailAnswerSources::publishScreens());
    // The photo sheet shows over this screen, the others over the key window.
    sources_->offer(kind, view());
}

void PomavTaskReleaseViewController::callTheVoice() {
    offerSources("22");
}

void PomavTaskReleaseViewController::callThePhoto() {
    offerSources("21");
}

void PomavTaskReleaseViewController::callTheVideo() {
    offerSources("23");
}

// --- media handed over ---

void PomavTaskReleaseViewController::voruvevu() {
    // Only the screen that opened the recorder, list, picker or preview takes their media, and only while it
    // is still on its stack.
    if (!awaitingMedia_ || !onStack())
        return;
    awaitingMedia_ = false;
    auto record = Singleton::getInstance();
    const Singleton::Images pictures = record->arr1().value_or(Singleton::Images{});
    record->setArr1(std::nullopt);
    const Singleton::Images handedTiles = record->addImageArray2().value_or(Singleton::Images{});
    record->setAddImageArray2(std::nullopt);
    std::size_t nextTile = 0;
    // Every file gets its tile: the handed-over one in order, else a picture of its own.
    auto tileOr = [&](std::shared_ptr<Image> fallback) {
        if (nextTile < handedTiles.size() && handedTiles[nextTile])
            return handedTiles[nextTile++];
        ++nextTile;
        return fallback;
    };
    const auto saved = saveImage(pictures);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        files_.push_back(saved[i].path);
        filestype_.push_back("21");
        auto tile = tileOr(saved[i].picture);
        addPicArray_.push_back(tile);
    }
    if (!record->videoUrl2().empty()) {
        files_.push_back(record->videoUrl2());
        filestype_.push_back("23");
        addPicArray_.push_back(tileOr(Image::named(kVideoTile)));
        record->setVideoUrl2("");
    }
    if (!record->audioUrl1().empty()) {
        files_.push_back(record->audioUrl1());
        filestype_.push_back("22");
        addPicArray_.push_back(Image::named(kAudioTile));
        record->setAudioUrl1("");
    }
    reloadScrollView();
}

std::vector<PomavTaskReleaseViewController::SavedPicture>
PomavTaskReleaseViewController::saveImage(const Singleton::Images& pictures) {
    std::vector<SavedPicture> saved;
    const auto folder = Context::current().sandbox().documents();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& picture = pictures[i];
        if (!picture)
            continue;
        auto bytes = ImageCodec::pngData(*picture);
        if (bytes.empty())
            bytes = ImageCodec::jpegData(*picture, 1.0);
        const std::string stem =
            fmt::format("{}_{}", DateFormatter::format(kStampFormat, Context::current().clock().now()), i);
        // Two hand-overs in the same second must not write over each other's pictures.
        const auto path = KWUniqueFile::claim(folder, stem, ".png");
        if (path.empty() || bytes.empty()) {
            log("publish: picture {} could not be saved", i);
            continue;
        }
        if (!WritableFile::save(path, bytes.data(), bytes.size())) {
            log("publish: picture {} could not be written", i);
            continue;
        }
        saved.push_back({path.string(), picture});
    }
    return saved;
}

// --- tiles ---

std::vector<std::shared_ptr<KWFileDisplayView>> PomavTaskReleaseViewController::tiles() const {
    std::vector<std::shared_ptr<KWFileDisplayView>> out;
    if (auto strip = tileStrip())
        for (const auto& view : strip->subviews())
            if (auto tile = std::dynamic_pointer_cast<KWFileDisplayView>(view))
                out.push_back(tile);
    return out;
}

void PomavTaskReleaseViewController::reloadScrollView() {
    auto strip = tileStrip();
    if (!strip)
        return;
    for (const auto& tile : tiles())
        tile->removeFromSuperview();
    auto weak = weakSelf<PomavTaskReleaseViewController>();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        auto tile = std::make_shared<KWFileDisplayView>(Rect{10 + kTileStep * double(i), 10, 70, 80});
        const int index = int(i);
        tile->setTag(index);
        if (auto picture = tile->imageView()) {
            picture->setImage(addPicArray_[i]);
            picture->setUserInteractionEnabled(true);
            picture->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, index](TapGestureRecognizer&) {
                if (auto self = weak.lock())
                    self->fileClick(index);
            }));
        }
        if (auto remove = tile->deleteButton())
            remove->addAction(ControlEvent::TouchUpInside, [weak, index](Control&) {
                if (auto self = weak.lock())
                    self->deleteFile(index);
            });
        if (auto caption = tile->titleLabel())
            caption->setText(fileSizeAtPath(files_[i]));
        strip->addSubview(tile);
    }
    strip->setContentSize({kTileStep * double(files_.size()), strip->bounds().height()});
}

std::string PomavTaskReleaseViewController::fileSizeAtPath(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    const long long kilobytes = static_cast<long long>(size / 1024);
    if (size < 1024 * 1024)
        return fmt::format("{}KB", kilobytes);
    return fmt::format("{:.2f}MB", double(kilobytes) / 1024.0);
}

void PomavTaskReleaseViewController::deleteFile(int index) {
    if (index < 0 || std::size_t(index) >= files_.size())
        return;
    files_.erase(files_.begin() + index);
    filestype_.erase(filestype_.begin() + index);
    addPicArray_.erase(addPicArray_.begin() + index);
    reloadScrollView();
}

void PomavTaskReleaseViewController::fileClick(int index) {
    if (index < 0 || std::size_t(index) >= files_.size())
        return;
    auto preview = KWScreenRegistry::shareInstance()->make(
        kPreviewClass, {{"taskType", filestype_[std::size_t(index)]}, {"mp3Path", files_[std::size_t(index)]}});
    auto nav = navigationController();
    if (!preview || !nav)
        return;
    preview->view()->setBackgroundColor(Color::white());
    preview->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(preview, true);
}

// --- leaving ---

void PomavTaskReleaseViewController::reBack() {
    if (contentTextView_->text().empty() && files_.empty()) {
        leave(true);
        return;
    }
    auto alert = std::make_shared<AlertView>("", kUnsavedMessage, weakSelf<PomavTaskReleaseViewController>(),
                                             std::optional<std::string>(kReleaseCancelTitle),
                                             std::vector<std::string>{kLeaveTitle});
    alert->setTag(kLeaveAlertTag);
    alert->show();
}

void PomavTaskReleaseViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (alert.tag() == kLeaveAlertTag && alert.buttonTitleAtIndex(index) == kLeaveTitle)
        leave(true);
}

void PomavTaskReleaseViewController::leave(bool toRoot) {
    // Only a screen still on its stack moves it: one that has left must not pop whatever is there now.
    if (!onStack())
        return;
    auto nav = navigationController();
    if (toRoot) {
        nav->popToRootViewControllerAnimated(true);
        return;
    }
    const auto& stack = nav->viewControllers();
    auto here = std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    if (here != stack.begin())
        nav->popToViewController(*(here - 1), true);
}

// --- publishing: the classes ---

void PomavTaskReleaseViewController::didReleseButtonEvent() {
    down();
    if (KWWhiteSpace::isBlank(contentTextView_->text())) {
        showAlert(kEmptyText);
        return;
    }
    // An attempt is under way, or the class selection is already open for one.
    if (!canPublish() || selectionOpen())
        return;
    const auto classes = KWClassCode::classesOf(json::array(KWUserInfomation::shareInstance()->_dic(), "myclass"));
    gradeClassArray_ = classes.names;
    gradeArray_ = classes.codes;
    auto nav = navigationController();
    if (!nav)
        return;
    auto select = std::make_shared<SelectClassViewController>();
    select->setGraClass(gradeClassArray_);
    select->setClassId(gradeArray_);
    select->setTaskOrMessage(taskOrMessage_);
    select->setButtonTag(buttonTag_);
    selection_ = select;
    nav->pushViewController(select, true);
}

void PomavTaskReleaseViewController::sendzhi() {
    // Only the screen that pushed the selection starts an attempt, once per choice, and only while on its stack.
    if (!selectionOpen() || !onStack())
        return;
    selection_.reset();
    if (!canPublish())
        return;
    classDic1_ = Singleton::getInstance()->classDic();
    setCanPublish(false);
    view()->setUserInteractionEnabled(false);
    setProgress();
}

std::string PomavTaskReleaseViewController::chosenCodes() const {
    // In the order of the teacher's class list.
    std::string joined;
    for (const auto& code : gradeArray_) {
        const bool chosen =
            std::any_of(classDic1_.begin(), classDic1_.end(), [&](const auto& entry) { return entry.second == code; });
        if (chosen && joined.find(code) == std::string::npos)
            joined += (joined.empty() ? "" : ",") + code;
    }
    return joined;
}

void PomavTaskReleaseViewController::attemptFailed() {
    setCanPublish(true);
    view()->setUserInteractionEnabled(true);
}

// --- publishing: the worker ---

void PomavTaskReleaseViewController::setProgress() {
    auto weak = weakSelf<PomavTaskReleaseViewController>();
    if (!noticeMode()) {
        // A homework's attempt only waits a moment before the upload: the timer is set from here, so the
        // wait runs on the app's clock from the moment the classes came back.
        MainQueue::after(kUploadDelay, [weak] {
            if (auto self = weak.lock())
                self->getFileKey();
        });
        return;
    }
    const auto& config = Context::current().config();
    const std::string address = KWRequest::uploadApi(kVersionEndpoint) +
                                "?Device=1&Ver=" + FormRequest::encodeURL(config.string("bundleVersion")) +
                                "&AppId=" + FormRequest::encodeURL(config.string("bundleIdentifier"));
    askingVersion_ = true;
    detachThread([weak, address] {
        // Asked before every notice; its reply is only written to the log.
        auto query = FormRequest::create(address);
        // Its fields ride in the address, so the request carries no body: without this it would go as a GET.
        query->setRequestMethod("POST");
        query->setTimeOutSeconds(kVersionTimeOut);
        query->startSynchronous();
        log("publish: version query answered {}", query->responseString());
        MainQueue::async([weak] {
            if (auto self = weak.lock()) {
                self->askingVersion_ = false;
                self->didRelese();
            }
        });
    });
}

// --- publishing: a homework ---

void PomavTaskReleaseViewController::getFileKey() {
    // A screen that has left its stack publishes nothing.
    if (!onStack()) {
        attemptFailed();
        return;
    }
    uploadFiles_ = Json::array();
    if (files_.empty()) {
        uploadHomeWork("");
        return;
    }
    std::vector<std::shared_ptr<KWFileEntity>> entities;
    for (const auto& path : files_) {
        auto entity = KWFileEntity::initWithPath(path);
        const auto dot = path.rfind('.');
        entity->setFileType(dot == std::string::npos ? std::string() : path.substr(dot + 1));
        entities.push_back(entity);
    }
    auto weak = weakSelf<PomavTaskReleaseViewController>();
    requestView_ = KWAttachmentUpload::start(
        *this, std::move(entities),
        [](const KWFileEntity& entity) {
            return KWFileEntity::FilesMember{entity.filename(), KWFileEntity::fileTypeCode(entity.fileType())};
        },
        [weak](Json stored, bool complete) {
            auto self = weak.lock();
            if (!self)
                return;
            self->uploadFiles_ = std::move(stored);
            // Any attachment that did not reach the service: nothing is published.
            if (!complete) {
                log("publish: {} of {} attachments stored", self->uploadFiles_.size(), self->files_.size());
                self->requestView_.reset();
                self->attemptFailed();
            }
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->requestView_.reset();
                self->uploadHomeWork(self->uploadFiles_.dump());
            }
        });
}

void PomavTaskReleaseViewController::uploadHomeWork(const std::string& files) {
    if (!onStack()) {
        attemptFailed();
        return;
    }
    FormRequest::Fields fields{
        {"UserID", KWUserInfomation::shareInstance()->_userId()},
        {"Type", buttonTag_},
        {"GradeClass", chosenCodes()},
        {"Content", contentTextView_->text()},
    };
    if (!files.empty())
        fields.push_back({"files", files});
    fields.push_back({"sign", "1"});
    auto request = KWRequest::post(KWRequest::uploadApi(kTaskEndpoint), fields, kTaskTag);
    request->setShouldAttemptPersistentConnection(false);
    startRequest<PomavTaskReleaseViewController>(request);
    showOwnHUD(kPublishing);
}

void PomavTaskReleaseViewController::requestFininshNew(FormRequest& request) {
    removeOwnHUD();
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD(kPublishFailed);
        attemptFailed();
        return;
    }
    if (auto analytics = Analytics::shared())
        analytics->event("fbzy", publishedId(*reply));
    Context::current().notifications().post(KWButtonFabuNotification);
    leave(false);
}

void PomavTaskReleaseViewController::requestFailedNew() {
    removeOwnHUD();
    showErrorHUD(KWFailureTexts::kServerConnectError);
    attemptFailed();
}

void PomavTaskReleaseViewController::showOwnHUD(const std::string& text) {
    removeOwnHUD();
    ownHUD_ = KWScreenOwnHUD::show(view(), text, true);
}

void PomavTaskReleaseViewController::removeOwnHUD() {
    KWScreenOwnHUD::remove(ownHUD_);
}

// --- publishing: a class notice ---

void PomavTaskReleaseViewController::didRelese() {
    if (!onStack()) {
        attemptFailed();
        return;
    }
    HUDHelper::showMessage(kLoading, keyWindowView());
    auto request = KWRequest::post(KWRequest::mainApi(kNoticeEndpoint),
                                   {
                                       {"UserID", KWUserInfomation::shareInstance()->_userId()},
                                       {"GradeClass", chosenCodes()},
                                       {"Content", contentTextView_->text()},
                                       {"Sign", "1"},
                                   },
                                   kNoticeTag, kNoticeTimeOut);
    startRequest<PomavTaskReleaseViewController>(request);
}

void PomavTaskReleaseViewController::noticeFinished(FormRequest& request) {
    HUDHelper::hideHUDForView(keyWindowView());
    const auto reply = KWRequest::replyObject(request);
    log("发布返回结果：{}", reply ? reply->dump() : request.responseString());
    // Every reply but state 1 is a failure: the screen is ready for another try.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        attemptFailed();
        showWindowText(KWFailureTexts::kLoad, kLoadFailedSeconds);
        return;
    }
    if (auto analytics = Analytics::shared())
        analytics->event("fbtz", publishedId(*reply));
    Context::current().notifications().post(KWClassDataRefreshNotification);
    showWindowText(kPublished, kPublishedSeconds);
    files_.clear();
    filestype_.clear();
    addPicArray_.clear();
    reloadScrollView();
    MainQueue::after(kPublishedSeconds, [weak = weakSelf<PomavTaskReleaseViewController>()] {
        Context::current().notifications().post(KWButtonFabuNotification);
        if (auto self = weak.lock())
            self->leave(true);
    });
}

void PomavTaskReleaseViewController::showWindowText(const std::string& text, double seconds) {
    if (auto window = keyWindowView())
        HUDHelper::showText(text, seconds, window);
}

void PomavTaskReleaseViewController::requestFinished(FormRequest& request) {
    if (request.tag() == kTaskTag)
        requestFininshNew(request);
    else if (request.tag() == kNoticeTag)
        noticeFinished(request);
}

void PomavTaskReleaseViewController::requestFailed(FormRequest& request) {
    log("publish: {} failed: {}", request.tag() == kTaskTag ? kTaskEndpoint : kNoticeEndpoint, request.error());
    if (request.tag() == kTaskTag) {
        requestFailedNew();
    } else if (request.tag() == kNoticeTag) {
        attemptFailed();
        HUDHelper::hideHUDForView(keyWindowView());
        showWindowText(KWFailureTexts::kLoad, kLoadFailedSeconds);
    }
}
