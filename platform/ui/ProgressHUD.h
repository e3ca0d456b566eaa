#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>

namespace platform {

class ProgressHUD;

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    virtual void hudWasHidden(ProgressHUD&) {}
};

enum class ProgressHUDMode {
    Indeterminate,
    Determinate,
    DeterminateHorizontalBar,
    AnnularDeterminate,
    CustomView,
    Text
};
enum class ProgressHUDAnimation { Fade, Zoom, ZoomOut, ZoomIn };

// The progress overlay: it covers its superview's bounds, draws a box with an indicator (spinner,
// progress, a custom view, or none for text only), a label and a details label, and swallows every
// touch on what lies beneath it while shown. It starts transparent; show() makes it visible. hide()
// takes effect at once (the fade is not observable headless): the HUD becomes transparent, leaves its
// superview when removeFromSuperViewOnHide is set, and tells its delegate and completion. A delayed
// hide is scheduled on the running app's clock; showing again cancels it, and a newer delayed hide
// replaces an older one. A minimum show time holds a hide back until it has passed.
// Thread rules: main thread only.
class ProgressHUD : public View {
public:
    explicit ProgressHUD(const Rect& frame = {});
    ~ProgressHUD() override;
    std::string className() const override { return "ProgressHUD"; }

    // A HUD over `view`'s bounds, not yet added.
    static std::shared_ptr<ProgressHUD> forView(const std::shared_ptr<View>& view);
    // Makes a HUD over `view`, adds it on top and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the topmost HUD of `view` and takes it out; false when `view` has none.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    // Hides and takes out every HUD of `view`; returns how many.
    static int hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode m);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsLabel_->text(); }
    void setDetailsLabelText(std::string text);
    const Font& labelFont() const { return label_->font(); }
    void setLabelFont(const Font& f);
    const Font& detailsLabelFont() const { return detailsLabel_->font(); }
    void setDetailsLabelFont(const Font& f);
    const Color& labelColor() const { return label_->textColor(); }
    void setLabelColor(const Color& c) { label_->setTextColor(c); }
    const Color& detailsLabelColor() const { return detailsLabel_->textColor(); }
    void setDetailsLabelColor(const Color& c) { detailsLabel_->setTextColor(c); }
    // The box colour; unset means black at `opacity`.
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> c) { color_ = c; }
    Color boxColor() const { return color_ ? *color_ : Color::black().withAlpha(opacity_); }
    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v);
    std::optional<Color> activityIndicatorColor() const { return indicatorColor_; }
    void setActivityIndicatorColor(std::optional<Color> c) { indicatorColor_ = c; }
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool on) { dimBackground_ = on; }
    double xOffset() const { return xOffset_; }
    void setXOffset(double x);
    double yOffset() const { return yOffset_; }
    void setYOffset(double y);
    double margin() const { return margin_; }
    void setMargin(double m);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    Size minSize() const { return minSize_; }
    void setMinSize(Size s);
    bool isSquare() const { return square_; }
    void setSquare(bool on);
    double progress() const { return progress_; }
    void setProgress(double p);
    ProgressHUDAnimation animationType() const { return animationType_; }
    void setAnimationType(ProgressHUDAnimation a) { animationType_ = a; }
    bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
    void setRemoveFromSuperViewOnHide(bool on) { removeFromSuperViewOnHide_ = on; }
    double graceTime() const { return graceTime_; }
    void setGraceTime(double s) { graceTime_ = s; }
    double minShowTime() const { return minShowTime_; }
    void setMinShowTime(double s) { minShowTime_ = s; }
    bool taskInProgress() const { return taskInProgress_; }
    void setTaskInProgress(bool on) { taskInProgress_ = on; }
    std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProgressHUDDelegate> d) { delegate_ = std::move(d); }
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double delay);
    // Shown and not hidden since.
    bool isShown() const { return shown_; }
    // Whether a delayed hide is waiting.
    bool hasPendingHide() const { return pendingHide_.isValid(); }

    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<Label>& detailsLabel() const { return detailsLabel_; }
    // The indicator of the mode (spinner, progress view, custom view), or empty for text only.
    const std::shared_ptr<View>& indicator() const { return indicator_; }
    // The box, in the HUD's coordinates.
    Rect boxFrame() const { return box_; }

    bool blocksTouchesBeneath() const override { return shown_; }
    void layoutSubviews() override;

protected:
    std::string describeContent() const override;
    void didMoveToSuperview() override;

private:
    void updateIndicator();
    void finishHide();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    std::shared_ptr<View> indicator_;
    std::shared_ptr<View> customView_;
    std::optional<Color> color_;
    std::optional<Color> indicatorColor_;
    double opacity_ = 0.8;
    bool dimBackground_ = false;
    double xOffset_ = 0, yOffset_ = 0;
    double margin_ = 20;
    double cornerRadius_ = 10;
    Size minSize_;
    bool square_ = false;
    double progress_ = 0;
    ProgressHUDAnimation animationType_ = ProgressHUDAnimation::Fade;
    bool removeFromSuperViewOnHide_ = false;
    double graceTime_ = 0;
    double minShowTime_ = 0;
    bool taskInProgress_ = false;
    std::weak_ptr<ProgressHUDDelegate> delegate_;
    std::function<void()> completion_;
    bool shown_ = false;
    double shownAt_ = 0;
    TimerHandle pendingHide_;
    Rect box_;
};

} // namespace platform
