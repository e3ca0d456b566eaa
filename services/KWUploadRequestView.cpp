/*
 * Puts a round overlay over the screen, keeps the file entities, and runs KWChunkedUploader over
 * them in start(). The uploader's file and progress callbacks arrive on the thread running start()
 * and are turned into tasks posted to the run loop of the app captured at construction; each task
 * holds the view only weakly. Settings and the app are read once, in the constructor, so start()
 * never touches the current context.
 */
#include "services/KWUploadRequestView.h"

#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "services/KWUploadProgressView.h"

#include <fmt/format.h>

namespace {

constexpr double kOverlaySize = 160;

} // namespace

// --- Making the view -----------------------------------------------------------------------------------------

std::shared_ptr<KWUploadRequestView> KWUploadRequestView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<KWUploadRequestView>(frame);
    view->progressView();
    return view;
}

KWUploadRequestView::KWUploadRequestView(const platform::Rect& frame) : View(frame) {
    // The upload thread never reads the current app: everything it needs is taken here.
    if (auto app = platform::Context::currentPtr()) {
        settings_ = KWChunkedUploader::Settings::ofApp(*app);
        app_ = app;
    }
}

KWUploadRequestView::~KWUploadRequestView() = default;

std::shared_ptr<KWUploadProgressView> KWUploadRequestView::progressView() {
    if (auto shown = progressView_.lock())
        return shown;
    const platform::Rect& b = bounds();
    auto overlay = KWUploadProgressView::initWithFrame(
        platform::Rect((b.width() - kOverlaySize) / 2, (b.height() - kOverlaySize) / 2, kOverlaySize, kOverlaySize));
    overlay->layer().cornerRadius = kOverlaySize / 2;
    overlay->setBackgroundColor(platform::Color::rgba(127 / 255.0, 1.0, 0, 1.0));
    overlay->setClipsToBounds(true);
    addSubview(overlay);
    progressView_ = overlay;
    return overlay;
}

void KWUploadRequestView::setFileArray(std::vector<std::shared_ptr<KWFileEntity>> files) {
    fileArray_ = std::move(files);
    // Going through progressView() means the count is still shown when the overlay was removed
    // beforehand. Two entities show "1/2".
    if (auto count = progressView()->countLabel())
        count->setText(fmt::format("1/{}", fileArray_.size()));
}

// --- Overlay updates, always on the main queue -----------------------------------------------------------------

void KWUploadRequestView::postToMain(std::function<void(KWUploadRequestView&)> task) {
    const auto app = app_.lock();
    // The app is locked once for each post; once the app is gone, every update is silently
    // dropped.
    if (!app)
        return; // the app is going away
    std::weak_ptr<platform::View> weak = weak_from_this();
    app->runLoop().post([weak, task = std::move(task)] {
        // The view is held weakly, so a view released before the task runs gets no update. The
        // static cast is sound because the pointer came from this object.
        if (auto self = std::static_pointer_cast<KWUploadRequestView>(weak.lock()))
            task(*self);
    });
}

void KWUploadRequestView::postCount(std::size_t number, std::size_t total) {
    postToMain([text = fmt::format("{}/{}", number, total)](KWUploadRequestView& self) {
        if (auto count = self.progressView()->countLabel())
            count->setText(text);
    });
}

void KWUploadRequestView::postProgress(float progress) {
    postToMain([progress](KWUploadRequestView& self) {
        self.progressView()->setProgress(progress);
        if (self.progressObserver_)
            self.progressObserver_(progress);
    });
}

// --- The whole list --------------------------------------------------------------------------------------------

void KWUploadRequestView::start() {
    // The uploader works on a local copy of the list taken here.
    const auto files = fileArray_;
    if (files.empty())
        return;
    KWChunkedUploader uploader(settings_);
    // File numbers and fractions are only formatted on the upload thread; every label change
    // happens inside the posted tasks.
    uploader.onFileOpened = [this](std::size_t number, std::size_t total) { postCount(number, total); };
    uploader.onProgress = [this](float progress) { postProgress(progress); };
    // The observer is copied into the uploader, so changing it after start() has begun does not
    // affect that upload.
    uploader.onRequest = requestObserver_;
    uploader.upload(files);
}
