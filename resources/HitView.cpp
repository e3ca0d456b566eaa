#include "resources/HitView.h"

std::shared_ptr<platform::View> HitView::hitTest(platform::Point p) {
    auto delegate = delegate_.lock();
    return delegate ? delegate->hitViewHitTest(p, *this) : nullptr;
}
