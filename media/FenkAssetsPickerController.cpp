#include "media/FenkAssetsPickerController.h"

#include "media/KWImageSeeViewController.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "ui/KWUnusablePictures.h"

using namespace platform;

void FenkAssetsPickerController::finishPickingAssets(int tag, const Assets& picked) {
    if (auto delegate = delegate_.lock())
        delegate->FenkAssetsPickerControllerDidFinishPickingAssets(*this, picked);
    if (tag == 102) {
        preview_ = std::make_shared<KWImageSeeViewController>();
        preview_->view()->setBackgroundColor(Color::white());
        preview_->set_array(picked);
        if (auto nav = navigationController())
            nav->pushViewController(preview_, true);
        return;
    }
    if (tag != 104)
        return;
    if (picked.front()->isPhoto()) {
        Singleton::Images pictures;
        for (const auto& photo : picked)
            pictures.push_back(photo->fullScreenImage());
        KWUnusablePictures::tell(*this, KWUnusablePictures::namesOfMissing(picked, pictures));
        KWImageSeeViewController::handOverPhotos(picked, pictures, pictures);
        popToPublishScreen();
        return;
    }
    exportVideo(picked.front(),
                [weak = weakSelf<FenkAssetsPickerController>(), video = picked.front()](const std::string& path) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    self->removeHUD();
                    KWImageSeeViewController::handOverVideo(path, video->thumbnail());
                    self->popToPublishScreen();
                });
}

void FenkAssetsPickerController::popToPublishScreen() {
    auto nav = navigationController();
    if (nav && nav->viewControllers().size() > 1)
        nav->popToViewController(nav->viewControllers()[1], true);
}
