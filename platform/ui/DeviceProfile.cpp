#include "platform/ui/DeviceProfile.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"

#include <cstdlib>

namespace platform {

DeviceProfile& DeviceProfile::current() {
    return *Context::current().shared<DeviceProfile>();
}

Rect DeviceProfile::applicationFrame() const {
    double bar = statusBarHeight();
    return {0, bar, screenSize_.width, screenSize_.height - bar};
}

void DeviceProfile::setScreenPixelSize(Size pixels) {
    pixelSize_ = pixels;
    screenSize_ = {pixels.width / scale_, pixels.height / scale_};
}

void DeviceProfile::setScreenBounds(Size points) {
    screenSize_ = points;
    pixelSize_ = {points.width * scale_, points.height * scale_};
}

void DeviceProfile::setScale(double scale) {
    if (scale <= 0)
        return;
    scale_ = scale;
    pixelSize_ = {screenSize_.width * scale_, screenSize_.height * scale_};
}

void DeviceProfile::setSystemVersion(const std::string& version) {
    systemVersionText_ = version;
    // The platform's floatValue of "6.1.3" reads 6.1.
    systemVersion_ = std::strtod(version.c_str(), nullptr);
}

void DeviceProfile::noteUnavailableCall(std::string call) {
    log("{} is not available on system version {}; the call is ignored", call, systemVersionText_);
    unavailableCalls_.push_back(std::move(call));
}

} // namespace platform
