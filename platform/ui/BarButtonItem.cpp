#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, std::function<void()> action, Style style) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::Title;
    item->title_ = std::move(title);
    item->action_ = std::move(action);
    item->style_ = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::CustomView;
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::FixedSpace;
    item->width_ = width;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::FlexibleSpace;
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    if (customView_)
        kind_ = Kind::CustomView;
    else if (kind_ == Kind::CustomView)
        kind_ = Kind::Title;
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

bool BarButtonItem::trigger() {
    if (!enabled_ || !action_)
        return false;
    // Copy first: the action may replace this item's action (or drop the item).
    auto action = action_;
    action();
    return true;
}

void BarButtonItem::changed() {
    if (auto bar = owner_.lock()) {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }
}

} // namespace platform
