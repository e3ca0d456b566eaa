#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace platform {

class TabBarItem;

// One tab of the tab bar: shows its item's picture (the selected one while selected), title and badge.
// A tap sends TouchUpInside, on which the bar selects the tab.
class TabBarButton : public Control {
public:
    TabBarButton(std::shared_ptr<TabBarItem> item, int index);
    std::string className() const override { return "TabBarButton"; }

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    int index() const { return index_; }
    std::string displayedText() const override;

protected:
    std::string describeContent() const override;

private:
    std::shared_ptr<TabBarItem> item_;
    int index_;
};

} // namespace platform
