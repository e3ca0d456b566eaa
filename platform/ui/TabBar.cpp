/*
 * Builds the tab bar's buttons from its items. setItems links the items back to the bar and lays
 * out at once. layoutSubviews throws away every button and makes one per item in equal widths.
 * Each button's TouchUpInside passes its index to the onSelect callback through a weak pointer to
 * the bar.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace platform {

TabBar::TabBar() {
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

TabBar::~TabBar() = default;

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, int selectedIndex) {
    // Items that are no longer in the list lose their owner, so later changes to them stop laying
    // out this bar.
    for (auto& old : items_)
        if (std::find(items.begin(), items.end(), old) == items.end())
            old->setOwner({});
    items_ = std::move(items);
    for (auto& item : items_)
        item->setOwner(weak_from_this());
    selectedIndex_ = selectedIndex;
    setNeedsLayout();
    // Lays out at once, so buttons() matches the new items when setItems returns.
    layoutIfNeeded();
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[static_cast<std::size_t>(selectedIndex_)];
}

void TabBar::layoutSubviews() {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    if (items_.empty())
        return;
    // Example: a bar 320 wide with 4 items gives 80-point buttons at x 0, 80, 160 and 240.
    const double w = bounds().width() / static_cast<double>(items_.size());
    std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(shared_from_this());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(items_[i], static_cast<int>(i));
        button->setFrame({w * static_cast<double>(i), 0, w, bounds().height()});
        button->setSelected(static_cast<int>(i) == selectedIndex_);
        button->setEnabled(items_[i]->isEnabled());
        button->addAction(ControlEvent::TouchUpInside, [weak, index = static_cast<int>(i)](Control&) {
            auto bar = weak.lock();
            if (bar && bar->onSelect_) {
                // Copies the callback before calling it, so the call survives the callback being
                // replaced during it.
                auto onSelect = bar->onSelect_;
                onSelect(index);
            }
        });
        addSubview(button);
        buttons_.push_back(button);
    }
}

std::string TabBar::describeContent() const {
    std::string out = describeBarBackground();
    auto add = [&](const std::string& part) {
        if (!out.empty())
            out += " ";
        out += part;
    };
    if (selectedImageTintColor_)
        add("selectedTint=" + selectedImageTintColor_->hex());
    if (!isTranslucent())
        add("opaque");
    return out;
}

bool TabBar::translucencyIsSettable() const {
    return DeviceProfile::current().systemVersion() >= 7;
}

} // namespace platform
