#include "media/KWImageSeeViewController.h"

#include "media/KWVideoCompression.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "services/KWFileEntity.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"

#include <fmt/format.h>

using namespace platform;

KWImageSeeViewController::KWImageSeeViewController() : compression_(std::make_shared<KWVideoCompression>()) {}

KWImageSeeViewController::~KWImageSeeViewController() = default;

void KWImageSeeViewController::setVideoUrl(const std::string& url) {
    videoPath_ = KWFileEntity::localPath(url).value_or("");
}

const std::shared_ptr<ProgressHUD>& KWImageSeeViewController::ownHUD() const {
    return compression_->hud();
}

void KWImageSeeViewController::removeHUD() {
    compression_->removeHUD();
}

void KWImageSeeViewController::viewDidLoad() {
    auto root = view();
    setLeftBarButton(
        "", "",
        [weak = weakSelf<KWImageSeeViewController>()] {
            if (auto self = weak.lock(); self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        },
        "");
    const Rect bounds = root->bounds();
    pager_ = std::make_shared<ScrollView>(Rect{0, 0, bounds.width(), bounds.height() - 48});
    pager_->setPagingEnabled(true);
    pager_->setDelegate(weakSelf<KWImageSeeViewController>());
    root->addSubview(pager_);
    auto bar = std::make_shared<View>(Rect{0, bounds.height() - 110, bounds.width(), 48});
    bar->setBackgroundColor(Color::fromRGB255(71, 71, 71));
    root->addSubview(bar);
    auto upload = std::make_shared<Button>(ButtonType::Custom, Rect{245, 9, 55, 30});
    upload->setBackgroundImage(Image::named("上传按钮"));
    upload->setTitle("上传");
    upload->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWImageSeeViewController>()](Control&) {
        if (auto self = weak.lock())
            self->checkFileIsExit();
    });
    bar->addSubview(upload);
    array_.clear();
}

void KWImageSeeViewController::viewWillAppear(bool) {
    for (auto& page : std::vector(pager_->subviews()))
        page->removeFromSuperview();
    const double width = view()->bounds().width(), height = pager_->frame().height();
    pager_->setContentOffset({0, 0});
    if (array_.empty() || !array_.front()->isPhoto()) {
        // One page: a camera photo, a camera video's still, or an album video's own thumbnail.
        setTitle("1/1");
        auto still = array_.empty() ? image_ : array_.front()->thumbnail();
        auto page = std::make_shared<ImageView>(Rect{0, 0, width, height});
        page->setImage(still);
        pager_->addSubview(page);
        pager_->setContentSize({width, height});
        return;
    }
    setTitle(fmt::format("1/{}", array_.size()));
    for (std::size_t i = 0; i < array_.size(); ++i) {
        auto page = std::make_shared<ImageView>(Rect{width * double(i), 0, width, height});
        page->setImage(array_[i]->fullScreenImage());
        pager_->addSubview(page);
    }
    pager_->setContentSize({width * double(array_.size()), height});
}

void KWImageSeeViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    if (array_.size() < 2)
        return;
    const int page = int(scrollView.contentOffset().x / std::max(1.0, scrollView.bounds().width()));
    setTitle(fmt::format("{}/{}", page + 1, array_.size()));
}

void KWImageSeeViewController::checkFileIsExit() {
    if (!array_.empty() && array_.front()->isPhoto()) {
        handOverPhotos(array_);
        popToPublishScreen();
    } else if (!array_.empty()) {
        handOverVideoOf(array_.front()->file().string(), array_.front()->thumbnail());
    } else if (!videoPath_.empty()) {
        handOverVideoOf(videoPath_, image_);
    } else if (image_) {
        handOverPicture(image_);
        popToPublishScreen();
    }
}

void KWImageSeeViewController::handOverVideoOf(const std::string& file, std::shared_ptr<Image> still) {
    compression_->start(file, view(), [weak = weakSelf<KWImageSeeViewController>(), still](const std::string& path) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto hud = self->ownHUD())
            hud->setDetailsLabelText("压缩成功正在上传");
        self->removeHUD();
        handOverVideo(path, still);
        self->popToPublishScreen();
    });
}

void KWImageSeeViewController::popToPublishScreen() {
    auto nav = navigationController();
    if (nav && nav->viewControllers().size() > 1)
        nav->popToViewController(nav->viewControllers()[1], true);
}

void KWImageSeeViewController::handOverPhotos(const Assets& photos) {
    auto record = Singleton::getInstance();
    Singleton::Items items(photos.begin(), photos.end());
    Singleton::Images full, tiles;
    for (const auto& photo : photos) {
        full.push_back(photo->fullScreenImage());
        tiles.push_back(photo->thumbnail());
    }
    record->setArray2(std::move(items));
    record->setArr1(std::move(full));
    record->setAddImageArray2(std::move(tiles));
    Context::current().notifications().post(KWMediaHandOverNotification);
}

void KWImageSeeViewController::handOverPicture(const std::shared_ptr<Image>& picture) {
    auto record = Singleton::getInstance();
    record->setArr1(Singleton::Images{picture});
    record->setAddImageArray2(Singleton::Images{picture});
    Context::current().notifications().post(KWMediaHandOverNotification);
}

void KWImageSeeViewController::handOverVideo(const std::string& path, const std::shared_ptr<Image>& still) {
    auto record = Singleton::getInstance();
    record->setVideoUrl2(path);
    record->setAddImageArray2(Singleton::Images{still});
    Context::current().notifications().post(KWMediaHandOverNotification);
}
