#pragma once

#include "platform/ui/Image.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

// The phone's camera: it "takes" the photo or the video named in the configuration ("cameraPhoto",
// "cameraVideo": a file path), or, when that setting is empty or its file cannot be read, the person
// cancels. A phone may have no camera: the configuration's "camera" says so ("none"; "available", the
// default), and the camera picker is then not offered: isAvailable() answers as the platform's check of
// the camera source does, and take() only cancels. Thread rules: main thread only; the result comes later on
// the main run loop, as the camera screen is dismissed.
class Camera {
public:
    enum class Media { Photo, Video };
    struct Result {
        bool cancelled = true;
        // The photo taken (Media::Photo).
        std::shared_ptr<Image> image;
        // A copy of the recorded video in the sandbox's tmp/ (Media::Video).
        std::filesystem::path videoFile;
    };
    using Completion = std::function<void(const Result& result)>;

    static constexpr const char* kPhotoKey = "cameraPhoto";
    static constexpr const char* kVideoKey = "cameraVideo";
    static constexpr const char* kAvailabilityKey = "camera";
    static constexpr const char* kNoCamera = "none";

    static bool isAvailable();
    static void take(Media media, Completion completion);
};

} // namespace platform
