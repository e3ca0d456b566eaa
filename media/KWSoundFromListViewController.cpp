#include "media/KWSoundFromListViewController.h"

#include "media/KWSoundPlayViewController.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

std::shared_ptr<platform::ViewController> KWSoundFromListViewController::makePlayer(const std::string& path) {
    soundPlay_ = std::make_shared<KWSoundPlayViewController>();
    soundPlay_->view()->setBackgroundColor(platform::Color::white());
    soundPlay_->set_strPathUrl(path);
    return soundPlay_;
}
