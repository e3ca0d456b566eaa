#include "media/SoundViewController.h"

#include "media/SoundPlayViewController.h"
#include "platform/core/Log.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

std::shared_ptr<platform::ViewController> SoundViewController::makePlayer(const std::string& mp3Path,
                                                                          const std::string&) {
    auto player = std::make_shared<SoundPlayViewController>();
    player->view()->setBackgroundColor(platform::Color::white());
    player->set_strPathUrl(mp3Path);
    platform::log("s======{}", mp3Path);
    return player;
}

void SoundViewController::willConvert(const std::string& mp3Path) {
    platform::log("{}", mp3Path);
}
