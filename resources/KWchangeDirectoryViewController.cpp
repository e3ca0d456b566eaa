#include "resources/KWchangeDirectoryViewController.h"

#include "platform/core/Json.h"
#include "platform/core/Url.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/GVZoomScrollView.h"
#include "ui/KWResourceEditSheet.h"
#include "ui/KWScreenRegistry.h"

using namespace platform;

KWchangeDirectoryViewController::KWchangeDirectoryViewController() {
    setTitle(kTitle);
}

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

KWResourceEditSheet& KWchangeDirectoryViewController::editSheet() {
    if (!editSheet_) {
        auto weak = weakSelf<KWchangeDirectoryViewController>();
        editSheet_ = KWResourceEditSheet::create(std::static_pointer_cast<UIViewControllerExtend>(shared_from_this()),
                                                 {[weak] {
                                                      if (auto self = weak.lock())
                                                          self->moveToChangeDirectory();
                                                  },
                                                  [weak] {
                                                      // Back to the library, without a message.
                                                      if (auto self = weak.lock())
                                                          self->reBack();
                                                  }});
    }
    return *editSheet_;
}

void KWchangeDirectoryViewController::editFile() {
    editSheet().show(fileID_, fileUrl_);
}

const std::string& KWchangeDirectoryViewController::modifyName() const {
    static const std::string none;
    return editSheet_ ? editSheet_->modifyName() : none;
}

void KWchangeDirectoryViewController::removeHUD() {
    if (editSheet_)
        editSheet_->removeHUD();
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
