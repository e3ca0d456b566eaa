#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class View;
}

class PdMenuItem;
class PdMenuView;

// Shows and dismisses the app's one pop-up menu (a PdMenuView over a PdMenuOverlay) and keeps the menu's
// app-wide settings. Showing a menu while one is open replaces it at once; a change of the status bar's
// orientation closes it. One per running app (Context), made on first use.
// Thread rules: main thread only.
class PdMenu : public std::enable_shared_from_this<PdMenu> {
public:
    static std::shared_ptr<PdMenu> sharedMenu();

    // Shows a menu of the items in `view`, pointing at `rect` (in `view`'s coordinates). Choosing a row
    // closes the menu and sends the row's item its action; a tap outside closes it without a choice.
    static void showMenuInView(const std::shared_ptr<platform::View>& view, const platform::Rect& rect,
                               std::vector<std::shared_ptr<PdMenuItem>> items);
    // Closes the menu at once and stops watching the orientation.
    static void dismissMenu();

    // The box's top colour (white when unset).
    static std::optional<platform::Color> tintColor();
    static void setTintColor(std::optional<platform::Color> color);
    // The font the rows are measured and drawn with (bold 16 when unset).
    static std::optional<platform::Font> titleFont();
    static void setTitleFont(std::optional<platform::Font> font);

    void orientationWillChange(const platform::Notification& notification);

    // The menu last shown, until it is dismissed through this object.
    const std::shared_ptr<PdMenuView>& menuView() const { return menuView_; }
    bool observesOrientation() const { return observing_; }

private:
    void show(const std::shared_ptr<platform::View>& view, const platform::Rect& rect,
              std::vector<std::shared_ptr<PdMenuItem>> items);
    void dismiss();

    std::shared_ptr<PdMenuView> menuView_;
    platform::Subscription orientationObserver_; // ends with this object
    bool observing_ = false;
    std::optional<platform::Color> tintColor_;
    std::optional<platform::Font> titleFont_;
};
