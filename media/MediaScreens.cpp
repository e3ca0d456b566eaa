#include "media/MediaScreens.h"

#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/KWAudioTool.h"
#include "media/KWImageSeeViewController.h"
#include "media/KWSoundFromListViewController.h"
#include "media/KWSoundLocalViewController.h"
#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "media/SoundViewController.h"
#include "media/SoundlistViewController.h"
#include "platform/core/Json.h"
#include "ui/KWAnswerPlayer.h"
#include "ui/KWScreenRegistry.h"

namespace {

// An album picker with the limits its opener sets: "maximumNumberOfSelectionPhoto" (100 from a picture
// sheet) and "maximumNumberOfSelectionVideo" (1 from a video sheet); both 0 when not given.
template <class Picker> KWScreenRegistry::Factory pickerFactory() {
    return [](const platform::Json& properties) {
        auto picker = std::make_shared<Picker>();
        picker->setMaximumNumberOfSelectionPhoto(platform::json::intValue(properties, "maximumNumberOfSelectionPhoto"));
        picker->setMaximumNumberOfSelectionVideo(platform::json::intValue(properties, "maximumNumberOfSelectionVideo"));
        return picker;
    };
}

} // namespace

void registerMediaScreens(KWScreenRegistry& registry) {
    registry.registerClass("FenkAssetsPickerController", pickerFactory<FenkAssetsPickerController>());
    registry.registerClass("FenkAssetsPickerControllerOne", pickerFactory<FenkAssetsPickerControllerOne>());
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
    KWAnswerPlayer::supply([] { return KWAudioTool::create(); });
}
