#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ProgressHUD;
class View;
} // namespace platform

// The MP4 export of a picked or recorded video that the album pickers and the media preview run before
// they hand a video on: the text HUD "视频正在压缩中请稍后" over the screen, an export at medium quality to
// a new "yyyyMMddHHmmss.mp4" in Documents (never over an existing file), and the path on the main thread.
// A video that offers no export, or an export that ends without completing, takes the HUD away and shows
// the error HUD "视频压缩失败": the screen never stays under a HUD that nothing will take down.
//
// The screen keeps its compression in a shared_ptr: when the screen goes, a late export end does nothing.
// Thread rules: main thread only; the export itself runs on a thread of its own.
class KWVideoCompression : public std::enable_shared_from_this<KWVideoCompression> {
public:
    static constexpr const char* kWorkingText = "视频正在压缩中请稍后";
    static constexpr const char* kFailedText = "视频压缩失败";

    // Whether the video offers the highest-quality export (a file that is no video offers none).
    static bool exportable(const std::filesystem::path& video);

    // Starts an export of `video` under the HUD over `view`; `done` gets the MP4's path, the HUD still up.
    // Nothing while an export runs: a second tap would hand the video over twice.
    void start(const std::filesystem::path& video, const std::shared_ptr<platform::View>& view,
               std::function<void(const std::string& path)> done);
    bool running() const { return running_; }

    // The HUD while the export runs and after it (the screen takes it down, or changes its text).
    const std::shared_ptr<platform::ProgressHUD>& hud() const { return hud_; }
    void removeHUD();

private:
    void fail(const std::string& why);

    std::shared_ptr<platform::ProgressHUD> hud_;
    std::weak_ptr<platform::View> view_;
    bool running_ = false;
};
