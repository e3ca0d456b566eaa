#include "media/KWImageSeeViewController.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"

#include <fmt/format.h>

using namespace platform;

void KWImageSeeViewController::viewDidLoad() {
    auto root = view();
    setLeftBarButton("", "", [weak = weakSelf<KWImageSeeViewController>()] {
        if (auto self = weak.lock(); self && self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    }, "");
    const Rect bounds = root->bounds();
    pager_ = std::make_shared<ScrollView>(Rect{0, 0, bounds.width(), bounds.height() - 48});
    pager_->setPagingEnabled(true);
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
    if (array_.empty()) {
        setTitle("1/1");
        if (image_)
            pager_->addSubview(std::make_shared<ImageView>(image_));
        return;
    }
    setTitle(fmt::format("1/{}", array_.size()));
    for (std::size_t i = 0; i < array_.size(); ++i) {
        auto page = std::make_shared<ImageView>(Rect{320.0 * double(i), 0, width, height});
        page->setImage(array_[i]->fullScreenImage());
        pager_->addSubview(page);
    }
    pager_->setContentSize({width * double(array_.size()), height});
}

void KWImageSeeViewController::checkFileIsExit() {
    if (!array_.empty() && array_.front()->isPhoto())
        handOverPhotos(array_);
    else if (array_.empty() && image_)
        handOverPicture(image_);
    else
        return; // a video is handed over by the album picker's done, which exports it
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
