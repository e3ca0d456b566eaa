#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;
class BarButtonItem;

// What the navigation bar shows for one controller: its title or title view, the items on the left and
// right, and the back item the next screen's bar shows to come back here. Changes reach the bar that
// shows the item at once.
class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    NavigationItem() = default;
    explicit NavigationItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);

    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);

    // The item the bar shows on the next screen to come back here; when empty the bar uses this
    // screen's title.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The bar that shows this item (set by the navigation bar); a change lays it out again at once.
    void setOwner(std::weak_ptr<View> bar) { owner_ = std::move(bar); }

private:
    void changed();
    std::string title_;
    std::shared_ptr<View> titleView_;
    Items left_;
    Items right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    std::weak_ptr<View> owner_;
};

} // namespace platform
