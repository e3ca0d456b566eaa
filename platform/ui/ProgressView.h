#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

enum class ProgressViewStyle { Default, Bar };

// A progress bar; the progress is kept within 0..1.
class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    explicit ProgressView(const Rect& frame);
    std::string className() const override { return "ProgressView"; }

    ProgressViewStyle style() const { return style_; }
    void setStyle(ProgressViewStyle s) { style_ = s; }
    double progress() const { return progress_; }
    void setProgress(double p, bool animated = false);
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> c) { progressTint_ = c; }
    std::optional<Color> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> c) { trackTint_ = c; }
    const std::shared_ptr<Image>& progressImage() const { return progressImage_; }
    void setProgressImage(std::shared_ptr<Image> i) { progressImage_ = std::move(i); }
    const std::shared_ptr<Image>& trackImage() const { return trackImage_; }
    void setTrackImage(std::shared_ptr<Image> i) { trackImage_ = std::move(i); }

protected:
    std::string describeContent() const override;

private:
    ProgressViewStyle style_ = ProgressViewStyle::Default;
    double progress_ = 0;
    std::optional<Color> progressTint_, trackTint_;
    std::shared_ptr<Image> progressImage_, trackImage_;
};

} // namespace platform
