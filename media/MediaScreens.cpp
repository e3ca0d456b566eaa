#include "media/MediaScreens.h"

#include "media/KWSoundFromListViewController.h"
#include "media/KWSoundLocalViewController.h"
#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "media/SoundViewController.h"
#include "media/SoundlistViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

namespace {

template <class Player> void registerPlayer(KWScreenRegistry& registry, const char* name) {
    registry.registerClass(name, [](const platform::Json& properties) {
        auto player = std::make_shared<Player>();
        player->set_strPathUrl(platform::json::text(properties, "_strPathUrl"));
        return player;
    });
}

} // namespace

void registerMediaScreens(KWScreenRegistry& registry) {
    registry.registerClass<SoundViewController>("SoundViewController");
    registry.registerClass<KWSoundLocalViewController>("KWSoundLocalViewController");
    registry.registerClass<SoundlistViewController>("SoundlistViewController");
    registry.registerClass<KWSoundFromListViewController>("KWSoundFromListViewController");
    registerPlayer<SoundPlayViewController>(registry, "SoundPlayViewController");
    registry.registerClass("KWSoundPlayViewController", [](const platform::Json& properties) {
        auto player = std::make_shared<KWSoundPlayViewController>();
        player->set_strPathUrl(platform::json::text(properties, "_strPathUrl"));
        player->set_fileID(platform::json::text(properties, "_fileID"));
        player->setFileUrl(platform::json::text(properties, "fileUrl"));
        return player;
    });
}
