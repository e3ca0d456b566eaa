#include "media/KWSoundLocalViewController.h"

#include "media/KWSoundPlayViewController.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

std::shared_ptr<platform::ViewController> KWSoundLocalViewController::makePlayer(const std::string& mp3Path,
                                                                                 const std::string& stamp) {
    soundPlay_ = std::make_shared<KWSoundPlayViewController>();
    soundPlay_->view()->setBackgroundColor(platform::Color::white());
    soundPlay_->set_strFid("");
    soundPlay_->set_strPathUrl(mp3Path);
    soundPlay_->set_strTime(stamp);
    soundPlay_->set_strType("Audio");
    return soundPlay_;
}
