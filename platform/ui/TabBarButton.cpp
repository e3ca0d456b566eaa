/*
 * Describes a tab button for dumps from its item. It gives the quoted title, the picture for the
 * current selection state and a quoted badge, each only when present, then the control's state
 * flags.
 */
#include "platform/ui/TabBarButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item, int index) : item_(std::move(item)), index_(index) {}

std::string TabBarButton::displayedText() const {
    return item_ ? item_->title() : std::string{};
}

std::string TabBarButton::describeContent() const {
    std::string out;
    auto add = [&](const std::string& part) {
        if (!out.empty())
            out += " ";
        out += part;
    };
    if (item_) {
        if (!item_->title().empty())
            add(quoteForDump(item_->title()));
        auto image = isSelected() ? item_->selectedImage() : item_->image();
        if (image)
            add("image=" + image->describe());
        if (!item_->badgeValue().empty())
            add("badge=" + quoteForDump(item_->badgeValue()));
    }
    auto flags = stateFlags();
    // Skips the first character of the flags; add inserts its own space between parts.
    if (!flags.empty())
        add(flags.substr(1));
    return out;
}

} // namespace platform
