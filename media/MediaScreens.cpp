#include "media/MediaScreens.h"

#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/KWImageSeeViewController.h"
#include "media/KWSoundFromListViewController.h"
#include "media/KWSoundLocalViewController.h"
#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "media/SoundViewController.h"
#include "media/SoundlistViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

void registerMediaScreens(KWScreenRegistry& registry) {
    registry.registerClass<FenkAssetsPickerController>("FenkAssetsPickerController");
    registry.registerClass<FenkAssetsPickerControllerOne>("FenkAssetsPickerControllerOne");
    registry.registerClass<KWImageSeeViewController>("KWImageSeeViewController");
    registry.registerClass<SoundViewController>("SoundViewController");
    registry.registerClass<KWSoundLocalViewController>("KWSoundLocalViewController");
    registry.registerClass<SoundlistViewController>("SoundlistViewController");
    registry.registerClass<KWSoundFromListViewController>("KWSoundFromListViewController");
    registry.registerClass("SoundPlayViewController", [](const platform::Json& properties) {
        auto player = std::make_shared<SoundPlayViewController>();
        player->set_strPathUrl(platform::json::text(properties, "_strPathUrl"));
        return player;
    });
    registry.registerClass("KWSoundPlayViewController", [](const platform::Json& properties) {
        auto player = std::make_shared<KWSoundPlayViewController>();
        player->set_strPathUrl(platform::json::text(properties, "_strPathUrl"));
        player->set_fileID(platform::json::text(properties, "_fileID"));
        player->setFileUrl(platform::json::text(properties, "fileUrl"));
        return player;
    });
}
