#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

// The uploader's round overlay: "上传中...", the percentage of the current file and the number of the file
// ("2/3"). Made with std::make_shared (initWithFrame).
//
// Thread rules: main thread, like every view; setProgress() may be called from any thread and shows the
// value on the main queue.
class KWUploadProgressView : public platform::View {
public:
    static std::shared_ptr<KWUploadProgressView> initWithFrame(const platform::Rect& frame);
    explicit KWUploadProgressView(const platform::Rect& frame);
    std::string className() const override { return "KWUploadProgressView"; }

    std::shared_ptr<platform::Label> progressLabel() const { return progressLabel_.lock(); }
    std::shared_ptr<platform::Label> countLabel() const { return countLabel_.lock(); }

    // Shows the fraction as a whole percentage ("%.f%%"), or "100%" above 1, on the main queue.
    void setProgress(float progress);
    // The percentage text for a fraction.
    static std::string percentText(float progress);

private:
    void addLabels();
    std::weak_ptr<platform::Label> progressLabel_;
    std::weak_ptr<platform::Label> countLabel_;
};
