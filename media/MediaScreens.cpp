#include "media/MediaScreens.h"

#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/KWAudioTool.h"
#include "media/KWImageSeeViewController.h"
#include "media/KWSoundFromListViewController.h"
#include "media/KWSoundLocalViewController.h"
#include "media/KWSoundPlayViewController.h"
#include "media/SoundClassViewController.h"
#include "media/SoundPlayViewController.h"
#include "media/SoundViewController.h"
#include "media/SoundlistViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/Image.h"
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
    // The publish screen's camera preview: a photo's file as "_image", or a movie as "videoUrl" with its still's
    // file as "_image".
    registry.registerClass("KWImageSeeViewController", [](const platform::Json& properties) {
        auto preview = std::make_shared<KWImageSeeViewController>();
        if (const std::string still = platform::json::text(properties, "_image"); !still.empty())
            preview->set_image(platform::Image::fromFile(still));
        if (const std::string movie = platform::json::text(properties, "videoUrl"); !movie.empty())
            preview->setVideoUrl(movie);
        return preview;
    });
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
    // Nothing opens it; a script names the recording as its opener would.
    registry.registerClass("SoundClassViewController", [](const platform::Json& properties) {
        auto player = std::make_shared<SoundClassViewController>();
        player->set_strPathUrl(platform::json::text(properties, "_strPathUrl"));
        return player;
    });
    KWAnswerPlayer::supply([] { return KWAudioTool::create(); });
}
