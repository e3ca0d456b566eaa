#pragma once

#include "platform/ui/ContainerBar.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Image;
class TabBarButton;
class TabBarItem;

// The bar of tabs at the bottom of a tab bar controller: one button per item, side by side in equal
// widths, the selected one marked. Laid out again whenever an item changes. A tap on a tab reports its
// index to the controller, which decides whether to select it.
class TabBar : public ContainerBar {
public:
    TabBar();
    ~TabBar() override;
    std::string className() const override { return "TabBar"; }

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, int selectedIndex);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    int selectedIndex() const { return selectedIndex_; }
    std::shared_ptr<TabBarItem> selectedItem() const;
    void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }
    // The tab buttons now shown, in item order.
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }

    std::optional<Color> selectedImageTintColor() const { return selectedImageTintColor_; }
    void setSelectedImageTintColor(std::optional<Color> color) { selectedImageTintColor_ = color; }
    const std::shared_ptr<Image>& selectionIndicatorImage() const { return selectionIndicatorImage_; }
    void setSelectionIndicatorImage(std::shared_ptr<Image> image) { selectionIndicatorImage_ = std::move(image); }
    const std::shared_ptr<Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<Image> image) { shadowImage_ = std::move(image); }
    void layoutSubviews() override;

protected:
    std::string describeContent() const override;
    // A tab bar's translucency can be set from version 7 on.
    bool translucencyIsSettable() const override;

private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    int selectedIndex_ = -1;
    std::function<void(int)> onSelect_;
    std::optional<Color> selectedImageTintColor_;
    std::shared_ptr<Image> selectionIndicatorImage_;
    std::shared_ptr<Image> shadowImage_;
};

} // namespace platform
