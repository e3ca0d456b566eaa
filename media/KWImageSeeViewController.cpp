#include "media/KWImageSeeViewController.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "ui/KWUnusablePictures.h"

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
        KWUnusablePictures::tell(*this, KWUnusablePictures::namesOfMissing(_array(), full));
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
    // Only the photos that gave a picture go on, each with its own tile (the screen has named the others).
    Singleton::Items kept;
    Singleton::Images keptPictures, keptTiles;
    for (std::size_t i = 0; i < photos.size() && i < pictures.size(); ++i) {
        if (!pictures[i])
            continue;
        kept.push_back(photos[i]);
        keptPictures.push_back(std::move(pictures[i]));
        keptTiles.push_back(i < tiles.size() ? std::move(tiles[i]) : nullptr);
    }
    auto record = Singleton::getInstance();
    record->setArray2(std::move(kept));
    record->setArr1(std::move(keptPictures));
    record->setAddImageArray2(std::move(keptTiles));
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
