#pragma once

#include "platform/ui/ContainerBar.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Button;
class Label;
class NavigationItem;

// The bar at the top of a navigation controller. It shows the top item of its stack: the left items
// (or, when there are none and the stack is deeper than one, a back button titled with the previous
// item's back item, else its title, else "Back"), the title view or a title label, and the right items
// (the first one at the right edge). Custom views of the items are put in the bar as they are; titled
// items become buttons that run the item's action. The bar is laid out again whenever an item changes.
class NavigationBar : public ContainerBar {
public:
    enum class Style { Default, Black };
    struct TitleTextAttributes {
        std::optional<Font> font;
        std::optional<Color> color;
    };

    // How far the first item sits from the bar's edge: 16 points from version 7 on, 5 before.
    static double edgeMargin();

    NavigationBar();
    ~NavigationBar() override;
    std::string className() const override { return "NavigationBar"; }

    // The items, bottom first; the last is shown.
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const;
    // Run by the back button.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    Style barStyle() const { return barStyle_; }
    void setBarStyle(Style style) { barStyle_ = style; }
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);
    void setHidden(bool hidden) override;

    // What the bar shows now (empty when not shown).
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The views of the left and right items now in the bar, in item order.
    const std::vector<std::shared_ptr<View>>& leftViews() const { return leftViews_; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return rightViews_; }

    void layoutSubviews() override;

protected:
    std::string describeContent() const override;

private:
    void rebuild();
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> backAction_;
    Style barStyle_ = Style::Default;
    TitleTextAttributes titleAttributes_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
};

} // namespace platform
