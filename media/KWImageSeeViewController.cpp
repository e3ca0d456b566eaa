#include "media/KWImageSeeViewController.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"

using namespace platform;

std::shared_ptr<Image> KWImageSeeViewController::albumVideoStill(const Asset& video) const {
    return video.thumbnail();
}

void KWImageSeeViewController::checkFileIsExit() {
    if (showsAlbumPhotos()) {
        // The full-screen pictures are saved; the thumbnails are the tiles.
        Singleton::Images full, tiles;
        for (const auto& photo : _array()) {
            full.push_back(photo->fullScreenImage());
            tiles.push_back(photo->thumbnail());
        }
        handOverPhotos(_array(), std::move(full), std::move(tiles));
        popToSecondScreen();
    } else if (const std::string video = videoFile(); !video.empty()) {
        exportVideo([weak = weakSelf<KWImageSeeViewController>(), still = videoStill()](const std::string& path) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto hud = self->ownHUD())
                hud->setDetailsLabelText("压缩成功正在上传");
            self->removeHUD();
            handOverVideo(path, still);
            self->popToSecondScreen();
        });
    } else if (_image()) {
        handOverPicture(_image());
        popToSecondScreen();
    }
}

void KWImageSeeViewController::handOverPhotos(const Assets& photos, Singleton::Images pictures,
                                              Singleton::Images tiles) {
    auto record = Singleton::getInstance();
    record->setArray2(Singleton::Items(photos.begin(), photos.end()));
    record->setArr1(std::move(pictures));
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
