#include "media/SoundlistViewController.h"

#include "media/SoundPlayViewController.h"

std::shared_ptr<platform::ViewController> SoundlistViewController::makePlayer(const std::string& path) {
    auto player = std::make_shared<SoundPlayViewController>();
    player->set_strPathUrl(path);
    return player;
}
