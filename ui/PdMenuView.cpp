/*
 * Builds, places, animates and draws the pop-up menu. showMenuInView() runs the steps in order:
 * mkContentView() measures the items and lays out one row each, setupFrameInView() picks the
 * arrow's side from the content's size and the room around the rectangle, then the menu goes onto
 * a new PdMenuOverlay and grows from a 1×1 frame at arrowPoint(). A tapped row reaches
 * performAction(), which dismisses before running the item's action. drawBackground() turns
 * arrowDirection_ and arrowPosition_ into the triangle and gradient body.
 */
#include "ui/PdMenuView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"
#include "ui/KWCommonMethod.h"
#include "ui/PdMenu.h"
#include "ui/PdMenuItem.h"
#include "ui/PdMenuOverlay.h"

#include <fmt/format.h>

#include <algorithm>

using platform::Button;
using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

namespace {

constexpr double kSeparatorInset = 20; // on each side of a separator
const Color kHighlightedRow = Color::fromRGB255(71, 71, 71);

} // namespace

PdMenuView::PdMenuView() {
    setBackgroundColor(Color::clear());
    setOpaque(true);
    // Starts invisible; the show animation raises alpha to 1.
    setAlpha(0);
    layer().shadowOpacity = 0.5;
    layer().shadowOffset = {2, 2};
    layer().shadowRadius = 2;
}

void PdMenuView::showMenuInView(const std::shared_ptr<View>& view, const Rect& rect,
                                std::vector<std::shared_ptr<PdMenuItem>> items) {
    // Without a view nothing is built and the menu gets no parent, so dismissMenu() later does
    // nothing.
    if (!view)
        return;
    menuItems_ = std::move(items);
    contentView_ = mkContentView();
    if (contentView_)
        addSubview(contentView_);
    // Placement needs the content's size, so it follows mkContentView(); placed keeps the final
    // frame because the frame is next set to the 1×1 start.
    setupFrameInView(*view, rect);
    const Rect placed = frame();

    // The overlay takes view's bounds as its frame, and the menu, placed in view's coordinates,
    // goes inside it.
    auto overlay = std::make_shared<PdMenuOverlay>(view->bounds());
    view->addSubview(overlay);
    overlay->addSubview(shared_from_this());

    // Rows stay hidden while the box grows from its tip.
    if (contentView_)
        contentView_->setHidden(true);
    // arrowPoint() reads the placed frame, so the tip is worked out before this setFrame replaces
    // it.
    setFrame({arrowPoint(), {1, 1}});
    // The completion holds the menu weakly, so a menu taken away meanwhile is not kept alive by
    // it.
    std::weak_ptr<View> weak = shared_from_this();
    platform::Animation::animate(
        kAnimationSeconds,
        [this, placed] {
            setAlpha(1);
            setFrame(placed);
        },
        [weak](bool) {
            auto menu = std::static_pointer_cast<PdMenuView>(weak.lock());
            // Not when the menu went, or began to shrink, before it had grown.
            if (menu && menu->contentView_ && menu->superviewPtr() && menu->alpha() > 0)
                menu->contentView_->setHidden(false);
        });
}

void PdMenuView::dismissMenu(bool animated) {
    if (!superviewPtr())
        return;
    auto self = shared_from_this();
    if (!animated) {
        removeWithOverlay();
        return;
    }
    if (contentView_)
        contentView_->setHidden(true);
    // Mirrors the show: the frame returns to a 1×1 square at the tip as alpha falls to 0, and only
    // then are the overlay and the menu removed.
    const Rect shrunk{arrowPoint(), {1, 1}};
    std::weak_ptr<View> weak = self;
    platform::Animation::animate(
        kAnimationSeconds,
        [this, shrunk] {
            setAlpha(0);
            setFrame(shrunk);
        },
        [weak](bool) {
            if (auto menu = std::static_pointer_cast<PdMenuView>(weak.lock()))
                menu->removeWithOverlay();
        });
}

void PdMenuView::removeWithOverlay() {
    // self holds the menu while the overlay, the holder of the parent's reference to it, is
    // removed; a menu whose parent is not an overlay only removes itself.
    auto self = shared_from_this();
    if (auto overlay = std::dynamic_pointer_cast<PdMenuOverlay>(superview()))
        overlay->removeFromSuperview();
    removeFromSuperview();
}

void PdMenuView::performAction(Button& sender) {
    // self keeps the menu and menuItems_ alive while dismissing and through the item's action.
    auto self = shared_from_this();
    const int index = sender.tag();
    dismissMenu(true);
    // The tag is the row index set in mkContentView(); a tag outside menuItems_ runs nothing,
    // though the menu still closes.
    if (index < 0 || std::size_t(index) >= menuItems_.size())
        return;
    auto item = menuItems_[std::size_t(index)];
    item->performAction();
}

std::shared_ptr<View> PdMenuView::mkContentView() {
    // Clears every subview of the menu, old content included, before building anew.
    for (auto subviews = this->subviews(); auto& v : subviews)
        v->removeFromSuperview();
    if (menuItems_.empty())
        return nullptr;

    // The title font only measures; the rows' buttons draw their titles with it too, so the measure fits.
    const platform::Font titleFont = PdMenu::titleFont().value_or(platform::Font::boldSystem(16));

    // The image column is the widest picture plus kImageGap, or 0 without pictures: pictures 20
    // and 24 wide give 34.
    double imageColumn = 0;
    for (auto& item : menuItems_)
        if (item->image())
            imageColumn = std::max(imageColumn, item->image()->size().width);
    if (imageColumn > 0)
        imageColumn += kImageGap;

    // Every row gets the largest size over all items: a 60×19 title with a 24×24 picture and a 34
    // column gives width 60+34+40 = 134 and height max(19, 24)+10 = 34.
    double rowWidth = 0, rowHeight = 0;
    for (auto& item : menuItems_) {
        const Size title = platform::TextMetrics::measure(item->title(), titleFont);
        const Size image = item->image() ? item->image()->size() : Size{};
        rowHeight = std::max(rowHeight, std::max(title.height, image.height) + kRowMarginY);
        const double column = (item->enabled() || item->image()) ? imageColumn : 0;
        rowWidth = std::max(rowWidth, title.width + column + kRowMarginX);
    }
    // Neither dimension goes below kMinRowSize: a 14-high title with no picture gives 24, raised
    // to 32.
    rowWidth = std::max(rowWidth, kMinRowSize);
    rowHeight = std::max(rowHeight, kMinRowSize);

    auto content = std::make_shared<View>(Rect{});
    content->setBackgroundColor(Color::clear());
    content->setOpaque(false);
    content->setAutoresizingMask(platform::Autoresizing::None);

    std::weak_ptr<View> weakMenu = weak_from_this();
    const auto highlighted = KWCommonMethod::pureImageFromColor(kHighlightedRow);
    // y runs down from kContentInset; each row adds its height, plus kRowGap when a separator
    // follows it.
    double y = kContentInset;
    for (std::size_t i = 0; i < menuItems_.size(); ++i) {
        auto& item = menuItems_[i];
        auto row = std::make_shared<View>(Rect{0, y, rowWidth, rowHeight});
        row->setBackgroundColor(Color::clear());
        row->setOpaque(false);
        content->addSubview(row);

        // Only enabled items get a button; a disabled item's row stays an empty view that cannot
        // be tapped.
        if (item->enabled()) {
            auto button = std::make_shared<Button>(platform::ButtonType::Custom, row->bounds());
            button->setTag(int(i));
            button->setEnabled(true);
            button->setBackgroundColor(Color::clear());
            button->setOpaque(false);
            button->setAutoresizingMask(platform::Autoresizing::None);
            button->titleLabel()->setFont(titleFont);
            button->setTitle(item->title());
            button->setTitleColor(Color::black(), platform::ControlState::Normal);
            button->setTitleColor(Color::white(), platform::ControlState::Highlighted);
            button->setImage(item->image(), platform::ControlState::Normal);
            button->setImage(item->highlightImage(), platform::ControlState::Highlighted);
            button->setImageEdgeInsets({0, -20, 0, 0});
            button->setBackgroundImage(highlighted, platform::ControlState::Highlighted);
            // The action holds the menu weakly, so the buttons the menu owns do not keep it alive.
            button->addAction(platform::ControlEvent::TouchUpInside, [weakMenu](platform::Control& sender) {
                if (auto menu = std::static_pointer_cast<PdMenuView>(weakMenu.lock()))
                    menu->performAction(static_cast<Button&>(sender));
            });
            row->addSubview(button);
        }

        // A separator goes under each row but the last: at rowWidth 134 it is 94 wide, starting 20
        // in, one point below the row's bottom.
        if (i + 1 < menuItems_.size()) {
            const Size lineSize{rowWidth - 2 * kSeparatorInset, 1};
            auto line = std::make_shared<platform::ImageView>(gradientLine(lineSize));
            line->setFrame({{kSeparatorInset, rowHeight + 1}, lineSize});
            line->setContentMode(platform::ContentMode::Left);
            row->addSubview(line);
            y += kRowGap;
        }
        y += rowHeight;
    }
    // y already holds the top inset, so adding the bottom one gives the height: three 32-high rows
    // make 10+32+2+32+2+32+10 = 120.
    content->setFrame({0, 0, rowWidth, y + kContentInset});
    return content;
}

void PdMenuView::setupFrameInView(const View& view, const Rect& rect) {
    const Size content = contentView_ ? contentView_->frame().size : Size{};
    const double w = content.width, h = content.height;
    const double W = view.bounds().width(), H = view.bounds().height();
    const double x = rect.x(), y = rect.y(), rw = rect.width(), rh = rect.height();

    // Centred on the rectangle along the arrow's edge, kept kMargin inside the view.
    auto leftEdge = [&] {
        // Centres the box on the rectangle, then clamps: a 134-wide box for a rectangle centred at
        // x 300 in a 320-wide view starts at 233, would end past 315, so moves to 181.
        double left = std::max(x + rw / 2 - w / 2, kMargin);
        if (left + w + kMargin > W)
            left = W - w - kMargin;
        return left;
    };
    auto topEdge = [&] {
        double top = std::max(y + rh / 2 - h / 2, kMargin);
        if (top + h + kMargin > H)
            top = H - h - kMargin;
        return top;
    };

    Point contentOrigin{0, 0};
    Rect placed;
    // Sides are tried in the order below, above, right, left; each needs more room than the
    // content plus the arrow. With none, the menu is centred in the view without an arrow.
    if (h + kArrowSize < H - (y + rh)) {
        arrowDirection_ = PdMenuViewArrowDirection::Up;
        const double left = leftEdge();
        // The rectangle's centre measured from the box's left edge, so the tip still points at it
        // after clamping.
        arrowPosition_ = x + rw / 2 - left;
        contentOrigin = {0, kArrowSize};
        placed = {left, y + rh, w, h + kArrowSize};
    } else if (h + kArrowSize < y) {
        arrowDirection_ = PdMenuViewArrowDirection::Down;
        const double left = leftEdge();
        arrowPosition_ = x + rw / 2 - left;
        placed = {left, y - h - kArrowSize, w, h + kArrowSize};
    } else if (w + kArrowSize < W - (x + rw)) {
        arrowDirection_ = PdMenuViewArrowDirection::Left;
        const double top = topEdge();
        arrowPosition_ = y + rh / 2 - top;
        contentOrigin = {kArrowSize, 0};
        placed = {x + rw, top, w + kArrowSize, h};
    } else if (w + kArrowSize < x) {
        arrowDirection_ = PdMenuViewArrowDirection::Right;
        const double top = topEdge();
        arrowPosition_ = y + rh / 2 - top;
        placed = {x - w - kArrowSize, top, w + kArrowSize, h};
    } else {
        arrowDirection_ = PdMenuViewArrowDirection::None;
        placed = {(W - w) / 2, (H - h) / 2, w, h};
    }
    if (contentView_)
        contentView_->setFrame({contentOrigin, content});
    setFrame(placed);
}

Point PdMenuView::arrowPoint() const {
    const Rect f = frame();
    // The tip in the parent's coordinates, from the frame and arrowPosition_; without an arrow,
    // the frame's centre.
    switch (arrowDirection_) {
    case PdMenuViewArrowDirection::Up:
        return {f.minX() + arrowPosition_, f.minY()};
    case PdMenuViewArrowDirection::Down:
        return {f.minX() + arrowPosition_, f.maxY()};
    case PdMenuViewArrowDirection::Left:
        return {f.minX(), f.minY() + arrowPosition_};
    case PdMenuViewArrowDirection::Right:
        return {f.maxX(), f.minY() + arrowPosition_};
    case PdMenuViewArrowDirection::None:
        break;
    }
    return f.center();
}

PdMenuView::Background PdMenuView::drawBackground(const Rect& frame) const {
    double X0 = frame.minX(), X1 = frame.maxX(), Y0 = frame.minY(), Y1 = frame.maxY();
    const double a = arrowPosition_;
    // The arrow's depth is taken off the body on its side, and the triangle's base reaches
    // kArrowOverlap further into the body.
    const double reach = kArrowSize + kArrowOverlap;
    Background out;
    out.from = PdMenu::tintColor().value_or(Color::white());
    out.to = Color::white();
    out.hasArrow = arrowDirection_ != PdMenuViewArrowDirection::None;
    switch (arrowDirection_) {
    case PdMenuViewArrowDirection::Up:
        // With arrowPosition_ 60 and the frame's top at 0, the tip is at (60, 0) and the base runs
        // from (72, 15) to (48, 15).
        out.arrow[0] = {a, Y0};
        out.arrow[1] = {a + kArrowSize, Y0 + reach};
        out.arrow[2] = {a - kArrowSize, Y0 + reach};
        // An arrow on the top or left takes the gradient's start colour, one on the bottom or
        // right its end colour, matching the body beside it.
        out.arrowColor = out.from;
        Y0 += kArrowSize;
        break;
    case PdMenuViewArrowDirection::Down:
        out.arrow[0] = {a, Y1};
        out.arrow[1] = {a + kArrowSize, Y1 - reach};
        out.arrow[2] = {a - kArrowSize, Y1 - reach};
        out.arrowColor = out.to;
        Y1 -= kArrowSize;
        break;
    case PdMenuViewArrowDirection::Left:
        out.arrow[0] = {X0, a};
        out.arrow[1] = {X0 + reach, a - kArrowSize};
        out.arrow[2] = {X0 + reach, a + kArrowSize};
        out.arrowColor = out.from;
        X0 += kArrowSize;
        break;
    case PdMenuViewArrowDirection::Right:
        out.arrow[0] = {X1, a};
        out.arrow[1] = {X1 - reach, a - kArrowSize};
        out.arrow[2] = {X1 - reach, a + kArrowSize};
        out.arrowColor = out.to;
        X1 -= kArrowSize;
        break;
    case PdMenuViewArrowDirection::None:
        break;
    }
    out.body = {X0, Y0, X1 - X0, Y1 - Y0};
    out.gradientStart = {X0, Y0};
    const bool sideways =
        arrowDirection_ == PdMenuViewArrowDirection::Left || arrowDirection_ == PdMenuViewArrowDirection::Right;
    // The gradient runs top to bottom, or left to right for a sideways arrow, across the body
    // only.
    out.gradientEnd = sideways ? Point{X1, Y0} : Point{X0, Y1};
    return out;
}

std::shared_ptr<platform::Image> PdMenuView::gradientLine(Size size) {
    // Five stops across the width, all of them used: faint at the ends, strongest in the middle.
    return platform::Image::drawn(
        fmt::format("horizontal gradient grey {} stops 0:0.1 0.2:0.4 0.5:0.7 0.8:0.4 1:0.1", kSeparatorGrey), size);
}

std::string PdMenuView::describeContent() const {
    switch (arrowDirection_) {
    case PdMenuViewArrowDirection::Up:
        return "arrow up";
    case PdMenuViewArrowDirection::Down:
        return "arrow down";
    case PdMenuViewArrowDirection::Left:
        return "arrow left";
    case PdMenuViewArrowDirection::Right:
        return "arrow right";
    case PdMenuViewArrowDirection::None:
        break;
    }
    return "no arrow";
}
