#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class BarButtonItem;

// A bar of items laid out left to right, vertically centred: a custom view is put in the bar as it is (so
// it is a direct subview of the toolbar), a titled item becomes a button that runs the item's action, a
// fixed space takes its width, and flexible spaces share what room is left. The bar is laid out again
// whenever its frame or an item changes.
// Thread rules: main thread only, like every view.
class Toolbar : public View {
public:
    static constexpr double kItemSpacing = 8;
    static constexpr double kItemHeight = 30;

    // How far the first and last items sit from the bar's ends: the navigation bar's margin.
    static double edgeMargin();

    explicit Toolbar(const Rect& frame = {0, 0, 320, 44});
    ~Toolbar() override;
    std::string className() const override { return "Toolbar"; }

    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }

    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on) { translucent_ = on; }

    // The views of the items now in the bar (spaces have none), left to right.
    const std::vector<std::shared_ptr<View>>& itemViews() const { return itemViews_; }

    void layoutSubviews() override;

protected:
    std::string describeContent() const override;

private:
    void rebuild();
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
    std::optional<Color> barTintColor_;
    bool translucent_ = true;
};

} // namespace platform
