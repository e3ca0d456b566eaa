#include "platform/ui/ProgressHUD.h"

#include "platform/core/Context.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kPadding = 4;

double nowOnClock() {
    return Context::hasCurrent() ? Context::current().clock().now() : 0;
}
} // namespace

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
    setOpaque(false);
    setBackgroundColor(Color::clear());
    setAlpha(0); // shown by show()
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystem(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setHidden(true);
    detailsLabel_ = std::make_shared<Label>();
    detailsLabel_->setFont(Font::boldSystem(12));
    detailsLabel_->setTextColor(Color::white());
    detailsLabel_->setTextAlignment(TextAlignment::Center);
    detailsLabel_->setNumberOfLines(0);
    detailsLabel_->setHidden(true);
    addSubview(label_);
    addSubview(detailsLabel_);
    updateIndicator();
}

ProgressHUD::~ProgressHUD() {
    pendingHide_.cancel();
}

std::shared_ptr<ProgressHUD> ProgressHUD::forView(const std::shared_ptr<View>& view) {
    return std::make_shared<ProgressHUD>(view ? view->bounds() : Rect{});
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    auto hud = forView(view);
    if (view)
        view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> out;
    if (!view)
        return out;
    for (auto& s : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(s))
            out.push_back(std::move(hud));
    return out;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    auto all = allHUDsForView(view);
    return all.empty() ? nullptr : all.back();
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated) {
    auto all = allHUDsForView(view);
    for (auto& hud : all) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return int(all.size());
}

void ProgressHUD::setMode(ProgressHUDMode m) {
    mode_ = m;
    updateIndicator();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> v) {
    customView_ = std::move(v);
    updateIndicator();
}

void ProgressHUD::updateIndicator() {
    std::shared_ptr<View> next;
    switch (mode_) {
    case ProgressHUDMode::Indeterminate: {
        if (std::dynamic_pointer_cast<ActivityIndicatorView>(indicator_)) {
            next = indicator_;
        } else {
            auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
            spinner->startAnimating();
            next = spinner;
        }
        break;
    }
    case ProgressHUDMode::Determinate:
    case ProgressHUDMode::AnnularDeterminate:
    case ProgressHUDMode::DeterminateHorizontalBar: {
        auto pv = std::dynamic_pointer_cast<ProgressView>(indicator_);
        if (!pv) {
            pv = std::make_shared<ProgressView>();
            pv->setFrame(mode_ == ProgressHUDMode::DeterminateHorizontalBar ? Rect{0, 0, 120, 2} : Rect{0, 0, 37, 37});
        }
        pv->setProgress(progress_);
        next = pv;
        break;
    }
    case ProgressHUDMode::CustomView:
        next = customView_;
        break;
    case ProgressHUDMode::Text:
        break;
    }
    if (indicator_ != next) {
        if (indicator_)
            indicator_->removeFromSuperview();
        indicator_ = next;
        if (indicator_)
            insertSubview(indicator_, 0);
    }
    setNeedsLayout();
}

void ProgressHUD::setLabelText(std::string text) {
    label_->setText(std::move(text));
    label_->setHidden(label_->text().empty());
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    detailsLabel_->setText(std::move(text));
    detailsLabel_->setHidden(detailsLabel_->text().empty());
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const Font& f) {
    label_->setFont(f);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const Font& f) {
    detailsLabel_->setFont(f);
    setNeedsLayout();
}

void ProgressHUD::setXOffset(double x) {
    xOffset_ = x;
    setNeedsLayout();
}

void ProgressHUD::setYOffset(double y) {
    yOffset_ = y;
    setNeedsLayout();
}

void ProgressHUD::setMargin(double m) {
    margin_ = m;
    setNeedsLayout();
}

void ProgressHUD::setMinSize(Size s) {
    minSize_ = s;
    setNeedsLayout();
}

void ProgressHUD::setSquare(bool on) {
    square_ = on;
    setNeedsLayout();
}

void ProgressHUD::setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    if (auto pv = std::dynamic_pointer_cast<ProgressView>(indicator_))
        pv->setProgress(progress_);
}

void ProgressHUD::didMoveToSuperview() {
    if (auto sup = superview())
        setFrame(sup->bounds().withOrigin({0, 0}));
}

void ProgressHUD::show(bool) {
    pendingHide_.cancel();
    pendingHide_ = {};
    shown_ = true;
    shownAt_ = nowOnClock();
    setAlpha(1);
    setHidden(false);
    setNeedsLayout();
}

void ProgressHUD::hide(bool animated) {
    if (!shown_)
        return;
    double elapsed = nowOnClock() - shownAt_;
    if (minShowTime_ > 0 && elapsed + 1e-6 < minShowTime_) { // the tolerance absorbs clock rounding
        hide(animated, minShowTime_ - elapsed);
        return;
    }
    finishHide();
}

void ProgressHUD::hide(bool animated, double delay) {
    pendingHide_.cancel();
    std::weak_ptr<View> weak = weak_from_this();
    pendingHide_ = Animation::after(delay, [weak, animated] {
        if (auto hud = std::static_pointer_cast<ProgressHUD>(weak.lock())) {
            hud->pendingHide_ = {};
            hud->hide(animated);
        }
    });
}

void ProgressHUD::finishHide() {
    auto self = weak_from_this().lock();
    pendingHide_.cancel();
    pendingHide_ = {};
    shown_ = false;
    setAlpha(0);
    if (removeFromSuperViewOnHide_)
        removeFromSuperview();
    if (auto d = delegate())
        d->hudWasHidden(*this);
    if (auto c = std::move(completion_)) {
        completion_ = nullptr;
        c();
    }
}

void ProgressHUD::layoutSubviews() {
    if (auto sup = superview())
        if (sup->bounds().size != bounds().size)
            setFrame(sup->bounds().withOrigin({0, 0}));
    const Rect b = bounds();
    const double maxWidth = std::max(0.0, b.width() - 4 * margin_);

    Size ind = indicator_ ? indicator_->frame().size : Size{};
    Size lab{};
    if (!label_->isHidden()) {
        Size m = TextMetrics::measure(label_->text(), label_->font());
        lab = {std::min(std::ceil(m.width), maxWidth), std::ceil(m.height)};
    }
    Size det{};
    if (!detailsLabel_->isHidden()) {
        Size m = TextMetrics::measure(detailsLabel_->text(), detailsLabel_->font(), maxWidth);
        det = {std::ceil(m.width), std::ceil(m.height)};
    }
    double w = std::max({ind.width, lab.width, det.width});
    double h = ind.height;
    if (lab.height > 0)
        h += (h > 0 ? kPadding : 0) + lab.height;
    if (det.height > 0)
        h += (h > 0 ? kPadding : 0) + det.height;
    Size box{w + 2 * margin_, h + 2 * margin_};
    if (square_) {
        double side = std::max(box.width, box.height);
        box = {side, side};
    }
    box = {std::max(box.width, minSize_.width), std::max(box.height, minSize_.height)};
    box_ = {std::round((b.width() - box.width) / 2 + xOffset_), std::round((b.height() - box.height) / 2 + yOffset_),
            box.width, box.height};

    double y = box_.y() + (box_.height() - h) / 2;
    auto place = [&](View& v, Size s) {
        v.setFrame({std::round(box_.midX() - s.width / 2), std::round(y), s.width, s.height});
        y += s.height + kPadding;
    };
    if (indicator_)
        place(*indicator_, ind);
    if (lab.height > 0)
        place(*label_, lab);
    if (det.height > 0)
        place(*detailsLabel_, det);
}

std::string ProgressHUD::describeContent() const {
    const char* mode = "";
    switch (mode_) {
    case ProgressHUDMode::Indeterminate:
        mode = "spinner";
        break;
    case ProgressHUDMode::Determinate:
    case ProgressHUDMode::AnnularDeterminate:
    case ProgressHUDMode::DeterminateHorizontalBar:
        mode = "progress";
        break;
    case ProgressHUDMode::CustomView:
        mode = "custom";
        break;
    case ProgressHUDMode::Text:
        mode = "text";
        break;
    }
    std::string out = mode;
    if (dimBackground_)
        out += " [dim]";
    if (!shown_)
        out += " [hidden]";
    return out;
}

} // namespace platform
