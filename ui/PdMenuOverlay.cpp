/*
 * A clear, non-opaque layer whose tap recogniser dismisses, animated, each PdMenuView among its
 * subviews and posts the single-tap notification once for each menu it closes.
 */
#include "ui/PdMenuOverlay.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/PdMenuView.h"

PdMenuOverlay::PdMenuOverlay(const platform::Rect& frame) : View(frame) {
    setBackgroundColor(platform::Color::clear());
    setOpaque(false);
    addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>([](platform::TapGestureRecognizer& r) {
        if (auto overlay = std::dynamic_pointer_cast<PdMenuOverlay>(r.view()))
            overlay->singleTap(r);
    }));
}

void PdMenuOverlay::singleTap(platform::TapGestureRecognizer&) {
    auto self = shared_from_this();
    // The subviews list is taken once before the loop, and self holds the overlay until the loop
    // ends, while menus are being taken off it.
    for (auto subviews = this->subviews(); auto& v : subviews) {
        if (auto menu = std::dynamic_pointer_cast<PdMenuView>(v)) {
            menu->dismissMenu(true);
            platform::Context::current().notifications().post(kSingleTapNotification);
        }
    }
}
