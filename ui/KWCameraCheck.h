#pragma once

// Before a screen offers the camera: whether the phone has one; on a phone without, the alert
// "该设备不支持拍照" (no title, the one button "确定") says so and nothing more happens.
// Thread rules: main thread only.
class KWCameraCheck {
public:
    static constexpr const char* kNoCameraMessage = "该设备不支持拍照";
    static constexpr const char* kButtonTitle = "确定";

    // True when the camera can be offered; otherwise shows the alert and returns false.
    static bool availableOrAlert();
};
