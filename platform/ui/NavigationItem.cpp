/*
 * Holds the setters of NavigationItem. Each setter stores its value and calls changed, which lays
 * out at once the bar that owns the item, if any. The animated flags are ignored. The single-item
 * setters forward to the list setters, with a null item giving an empty list.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform {

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItems(Items items, bool /*animated*/) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setLeftBarButtonItems(item ? Items{std::move(item)} : Items{}, animated);
}

void NavigationItem::setRightBarButtonItems(Items items, bool /*animated*/) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setRightBarButtonItems(item ? Items{std::move(item)} : Items{}, animated);
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool /*animated*/) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::changed() {
    // Nothing happens when no bar owns the item or that bar is gone, since the owner is only a
    // weak pointer.
    if (auto bar = owner_.lock()) {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }
}

} // namespace platform
