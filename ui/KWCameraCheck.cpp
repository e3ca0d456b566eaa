#include "ui/KWCameraCheck.h"

#include "platform/media/Camera.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>

using namespace platform;

bool KWCameraCheck::availableOrAlert() {
    if (Camera::isAvailable())
        return true;
    auto alert = std::make_shared<AlertView>("", kNoCameraMessage, std::weak_ptr<AlertViewDelegate>{},
                                             std::string(kButtonTitle));
    alert->show();
    return false;
}
