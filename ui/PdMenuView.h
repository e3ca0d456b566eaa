#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class Button;
class Image;
} // namespace platform

class PdMenuItem;

enum class PdMenuViewArrowDirection { None, Up, Down, Left, Right };

// The drawn pop-up menu: a rounded box of rows with an arrow pointing at a rectangle of the view it is
// shown in. It sits on a PdMenuOverlay that covers that view and closes it on a tap. It grows out of
// the arrow's tip when shown and shrinks back into it when dismissed (0.2 seconds each); its rows show
// once it has grown.
// Thread rules: main thread only.
class PdMenuView : public platform::View {
public:
    static constexpr double kArrowSize = 12;
    static constexpr double kArrowOverlap = 3; // the arrow's base reaches this far into the box
    static constexpr double kMargin = 5;       // kept free at the view's edges
    static constexpr double kCornerRadius = 8;
    static constexpr double kRowMarginY = 10;
    static constexpr double kRowMarginX = 40;
    static constexpr double kMinRowSize = 32;
    static constexpr double kRowGap = 2;
    static constexpr double kContentInset = 10; // above the first row and below the last
    static constexpr double kImageGap = 10;     // after the widest picture
    static constexpr double kAnimationSeconds = 0.2;
    static constexpr double kSeparatorGrey = 0.44;

    // What drawBackground paints: the arrow triangle (absent without an arrow) in its colour, then the
    // rounded body filled with a linear gradient from `from` (at gradientStart) to `to` (at gradientEnd).
    struct Background {
        bool hasArrow = false;
        platform::Point arrow[3];
        platform::Color arrowColor;
        platform::Rect body;
        double cornerRadius = kCornerRadius;
        platform::Color from, to;
        platform::Point gradientStart, gradientEnd;
    };

    PdMenuView();
    std::string className() const override { return "PdMenuView"; }

    // Builds the rows, places the menu, puts an overlay over `view` with the menu on it and lets the
    // menu grow out of the arrow's tip. `rect` is in `view`'s coordinates.
    void showMenuInView(const std::shared_ptr<platform::View>& view, const platform::Rect& rect,
                        std::vector<std::shared_ptr<PdMenuItem>> items);
    // Takes the menu and its overlay away, at once or by shrinking into the arrow's tip; nothing when the
    // menu is not shown.
    void dismissMenu(bool animated);
    // A row's button was tapped: dismiss, then send the item of the button's tag its action.
    void performAction(platform::Button& sender);

    // Makes the rows for menuItems() and returns the view holding them (empty without items).
    std::shared_ptr<platform::View> mkContentView();
    // Chooses the arrow's side and places the menu and its content for the content's size.
    void setupFrameInView(const platform::View& view, const platform::Rect& rect);
    // The point the menu grows from and shrinks into.
    platform::Point arrowPoint() const;
    // The background the menu draws within `frame` (its bounds).
    Background drawBackground(const platform::Rect& frame) const;
    // The separator between rows: a horizontal grey gradient, faint at the ends.
    static std::shared_ptr<platform::Image> gradientLine(platform::Size size);

    const std::vector<std::shared_ptr<PdMenuItem>>& menuItems() const { return menuItems_; }
    void setMenuItems(std::vector<std::shared_ptr<PdMenuItem>> items) { menuItems_ = std::move(items); }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    PdMenuViewArrowDirection arrowDirection() const { return arrowDirection_; }
    // The arrow tip's distance from the left edge (up and down arrows) or the top edge (left and right).
    double arrowPosition() const { return arrowPosition_; }

protected:
    std::string describeContent() const override;

private:
    // Removes the overlay under the menu, then the menu.
    void removeWithOverlay();

    std::vector<std::shared_ptr<PdMenuItem>> menuItems_;
    std::shared_ptr<platform::View> contentView_;
    PdMenuViewArrowDirection arrowDirection_ = PdMenuViewArrowDirection::None;
    double arrowPosition_ = 0;
};
