#include "media/MediaScreens.h"

#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/KWImageSeeViewController.h"
#include "ui/KWScreenRegistry.h"

void registerMediaScreens(KWScreenRegistry& registry) {
    registry.registerClass<FenkAssetsPickerController>("FenkAssetsPickerController");
    registry.registerClass<FenkAssetsPickerControllerOne>("FenkAssetsPickerControllerOne");
    registry.registerClass<KWImageSeeViewController>("KWImageSeeViewController");
}
