#include "ui/KWVideoCompression.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/ProgressHUD.h"
#include "ui/HUDHelper.h"
#include "ui/KWMediaFiles.h"
#include "ui/KWScreenOwnHUD.h"

#include <algorithm>

using namespace platform;

void KWVideoCompression::start(const std::filesystem::path& video, const std::shared_ptr<View>& view,
                               std::function<void(const std::string& path)> done) {
    if (running_)
        return;
    view_ = view;
    KWScreenOwnHUD::remove(hud_);
    hud_ = KWScreenOwnHUD::show(view, kWorkingText, true);
    if (!exportable(video)) {
        fail("the video offers no export");
        return;
    }
    running_ = true;
    const auto output = KWMediaFiles::freePath(KWMediaFiles::timeText(), "mp4");
    VideoExport::exportAsync(video, output, VideoExport::kPresetMediumQuality,
                             [weak = weak_from_this(), output, done = std::move(done)](VideoExport::Status status,
                                                                                       const std::string& error) {
                                 MainQueue::async([=] {
                                     auto self = weak.lock();
                                     if (!self)
                                         return;
                                     self->running_ = false;
                                     if (status != VideoExport::Status::Completed)
                                         self->fail(error);
                                     else if (done)
                                         done(output.string());
                                 });
                             });
}

bool KWVideoCompression::exportable(const std::filesystem::path& video) {
    const auto presets = VideoExport::compatiblePresets(video);
    return std::find(presets.begin(), presets.end(), VideoExport::kPresetHighestQuality) != presets.end();
}

void KWVideoCompression::removeHUD() {
    KWScreenOwnHUD::remove(hud_);
}

void KWVideoCompression::fail(const std::string& why) {
    log("video export failed: {}", why);
    running_ = false;
    removeHUD();
    if (auto view = view_.lock())
        HUDHelper::showError(kFailedText, view);
}
