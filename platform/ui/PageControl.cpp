#include "platform/ui/PageControl.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

PageControl::PageControl() {
    setOpaque(false);
}

PageControl::PageControl(const Rect& frame) : Control(frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
    current_ = pages_ == 0 ? 0 : std::clamp(page, 0, pages_ - 1);
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    return {pages <= 0 ? 0.0 : 16.0 * pages - 9, 37};
}

bool PageControl::handleTap(Point local, int) {
    if (!isEnabled())
        return false;
    auto self = shared_from_this();
    int old = current_;
    setCurrentPage(local.x < bounds().midX() ? current_ - 1 : current_ + 1);
    if (current_ != old)
        sendActions(ControlEvent::ValueChanged);
    return true;
}

std::string PageControl::describeContent() const {
    if (pages_ == 0)
        return "pages=0";
    return fmt::format("page {}/{}", current_ + 1, pages_) + stateFlags();
}

} // namespace platform
