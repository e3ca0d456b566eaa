#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace platform {

// The phone the app runs on, per running app (Context): screen bounds in points, the screen mode in
// pixels, the scale and the system version. Defaults: a 320 by 568 point screen in 640 by 1136 pixels
// at scale 2 on version 8.0. Tests change it before building screens.
// Thread rules: main thread only.
class DeviceProfile {
public:
    // The current Context's profile (made on first use).
    static DeviceProfile& current();

    Rect screenBounds() const { return {0, 0, screenSize_.width, screenSize_.height}; }
    // The current screen mode's size in pixels.
    Size screenPixelSize() const { return pixelSize_; }
    double scale() const { return scale_; }
    // The system version as a number (8.0) and as the platform's text ("8.0").
    double systemVersion() const { return systemVersion_; }
    const std::string& systemVersionString() const { return systemVersionText_; }
    int systemMajorVersion() const { return int(systemVersion_); }
    // The status bar's height in points; 0 while it is hidden.
    double statusBarHeight() const { return statusBarHidden_ ? 0 : 20; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    // The screen less the status bar.
    Rect applicationFrame() const;
    // The 640 by 1136 pixel screen mode.
    bool isTallScreen() const { return pixelSize_ == Size{640, 1136}; }

    // Sets the screen mode in pixels; the bounds follow (pixels over scale).
    void setScreenPixelSize(Size pixels);
    // Sets the bounds in points; the pixel size follows (points times scale).
    void setScreenBounds(Size points);
    void setScale(double scale);
    // "8.0", "7.1", "6.1.3": the number is read from the leading "major.minor".
    void setSystemVersion(const std::string& version);

    // A call the running system version does not have: an operation added in a later version, or one
    // this version no longer supports. On the phone the first stops the app and the second is ignored
    // with a console warning; here both are ignored, written to the console and kept, so that a test
    // sees that the app made one.
    void noteUnavailableCall(std::string call);
    const std::vector<std::string>& unavailableCalls() const { return unavailableCalls_; }

    DeviceProfile() = default;

private:
    Size screenSize_{320, 568};
    Size pixelSize_{640, 1136};
    double scale_ = 2;
    double systemVersion_ = 8.0;
    std::string systemVersionText_ = "8.0";
    bool statusBarHidden_ = false;
    std::vector<std::string> unavailableCalls_;
};

} // namespace platform
