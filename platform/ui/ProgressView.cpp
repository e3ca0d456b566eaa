#include "platform/ui/ProgressView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect{0, 0, 150, 2}), style_(style) {}

ProgressView::ProgressView(const Rect& frame) : View(Rect{frame.origin, Size{frame.width(), 2}}) {}

void ProgressView::setProgress(double p, bool) {
    progress_ = std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
}

std::string ProgressView::describeContent() const {
    return fmt::format("{}%", std::lround(progress_ * 100));
}

} // namespace platform
