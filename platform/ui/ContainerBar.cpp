#include "platform/ui/ContainerBar.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"

namespace platform {

ContainerBar::ContainerBar() : translucent_(DeviceProfile::current().systemVersion() >= 7) {}

ContainerBar::~ContainerBar() = default;

void ContainerBar::setTranslucent(bool on) {
    if (!translucencyIsSettable()) {
        DeviceProfile::current().noteUnavailableCall(className() + " setTranslucent");
        return;
    }
    if (translucent_ == on)
        return;
    translucent_ = on;
    // Whether content runs under the bar depends on it.
    if (auto container = superview())
        container->setNeedsLayout();
}

std::string ContainerBar::describeBarBackground() const {
    std::string out;
    if (barTintColor_)
        out = "barTint=" + barTintColor_->hex();
    if (backgroundImage_)
        out += (out.empty() ? "" : " ") + ("background=" + backgroundImage_->describe());
    return out;
}

} // namespace platform
