/*
 * Builds the navigation bar's contents from its item stack. Each layout pass removes every subview
 * and rebuilds the left views or back button, the right views and the title for the top item.
 * setItems hands each item a weak owner pointer, so an item's change lays the bar out again, and
 * it clears that pointer on items that leave. Left views run rightward from the left margin and
 * right views leftward from the right margin. The title label is centred within the room they
 * leave.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kItemSpacing = 8;
constexpr double kItemHeight = 30;

bool modernBars() {
    return DeviceProfile::current().systemVersion() >= 7;
}

} // namespace

double NavigationBar::edgeMargin() {
    return modernBars() ? 16 : 5;
}

NavigationBar::NavigationBar() {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    // Items missing from the new list lose their owner, so their later changes stop laying out
    // this bar. Kept items get the owner again below.
    for (auto& old : items_)
        if (std::find(items.begin(), items.end(), old) == items.end())
            old->setOwner({});
    items_ = std::move(items);
    for (auto& item : items_)
        item->setOwner(weak_from_this());
    setNeedsLayout();
    // Lays out at once, so the bar's views match the items before this returns.
    layoutIfNeeded();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    // The back item is the one just below the top; with fewer than two items there is none.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    titleAttributes_ = std::move(attributes);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::setHidden(bool hidden) {
    // Returning early when nothing changes spares the container a needless layout.
    if (hidden == isHidden())
        return;
    View::setHidden(hidden);
    // The container lays out again so it can re-place its content for the bar's new visibility.
    if (auto container = superview())
        container->setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    rebuild();
}

void NavigationBar::rebuild() {
    // Every pass starts from nothing: views from the last pass, including custom views, are
    // removed and added again as needed.
    removeAllSubviews();
    backButton_.reset();
    titleLabel_.reset();
    leftViews_.clear();
    rightViews_.clear();
    auto top = topItem();
    if (!top)
        return;
    const double w = bounds().width();
    const double h = bounds().height();
    std::weak_ptr<View> self = weak_from_this();

    auto titledButton = [&](const std::string& title) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(title);
        button->setTitleColor(effectiveTintColor());
        Size s = button->sizeThatFits({w, h});
        // Buttons are at least 30 points wide and always kItemHeight high, whatever their title
        // measures.
        button->setFrame({0, 0, std::max(s.width, 30.0), kItemHeight});
        return button;
    };
    // The view an item shows, or null for spaces (their width is handled by the caller).
    auto viewFor = [&](const std::shared_ptr<BarButtonItem>& item) -> std::shared_ptr<View> {
        // Bar button items also get the bar as weak owner.
        item->setOwner(self);
        switch (item->kind()) {
        case BarButtonItem::Kind::CustomView:
            return item->customView();
        case BarButtonItem::Kind::Title: {
            auto button = titledButton(item->title());
            button->setEnabled(item->isEnabled());
            std::weak_ptr<BarButtonItem> weakItem = item;
            // The item is captured weakly, so the button holds no strong reference to it. If the
            // item is gone, a tap does nothing.
            button->addAction(ControlEvent::TouchUpInside, [weakItem](Control&) {
                if (auto it = weakItem.lock())
                    it->trigger();
            });
            return button;
        }
        case BarButtonItem::Kind::FixedSpace:
        case BarButtonItem::Kind::FlexibleSpace:
            return nullptr;
        }
        return nullptr;
    };
    auto place = [&](const std::shared_ptr<View>& v, double x) {
        Rect f = v->frame();
        v->setFrame({x, (h - f.height()) / 2, f.width(), f.height()});
        addSubview(v);
    };

    double leftEdge = edgeMargin();
    if (!top->leftBarButtonItems().empty()) {
        for (auto& item : top->leftBarButtonItems()) {
            // A fixed space only widens the gap and adds no view. Flexible spaces get no view from
            // viewFor and take no width.
            if (item->kind() == BarButtonItem::Kind::FixedSpace) {
                leftEdge += item->width();
                continue;
            }
            auto v = viewFor(item);
            if (!v)
                continue;
            place(v, leftEdge);
            leftViews_.push_back(v);
            leftEdge += v->frame().width() + kItemSpacing;
        }
    } else if (auto back = backItem(); back && !top->hidesBackButton()) {
        // Title order: the previous item's back item title, then its own title, then "Back".
        std::string title = "Back";
        if (back->backBarButtonItem() && !back->backBarButtonItem()->title().empty())
            title = back->backBarButtonItem()->title();
        else if (!back->title().empty())
            title = back->title();
        backButton_ = titledButton(title);
        // A weak pointer, so the bar's own button does not keep the bar alive.
        std::weak_ptr<NavigationBar> weakBar = std::static_pointer_cast<NavigationBar>(shared_from_this());
        backButton_->addAction(ControlEvent::TouchUpInside, [weakBar](Control&) {
            auto bar = weakBar.lock();
            if (bar && bar->backAction_) {
                // The action is copied before it is called. Popping reloads the bar, which
                // replaces backAction_ while it would still be running.
                auto action = bar->backAction_;
                action();
            }
        });
        place(backButton_, leftEdge);
        leftEdge += backButton_->frame().width() + kItemSpacing;
    }

    // Right items go from the right margin inward, so the first item sits rightmost.
    double rightEdge = w - edgeMargin();
    for (auto& item : top->rightBarButtonItems()) {
        if (item->kind() == BarButtonItem::Kind::FixedSpace) {
            rightEdge -= item->width();
            continue;
        }
        auto v = viewFor(item);
        if (!v)
            continue;
        double vw = v->frame().width();
        place(v, rightEdge - vw);
        rightViews_.push_back(v);
        rightEdge -= vw + kItemSpacing;
    }

    if (auto titleView = top->titleView()) {
        Rect f = titleView->frame();
        // A title view is centred on the whole bar at its own size and is not narrowed to the free
        // room.
        titleView->setFrame({(w - f.width()) / 2, (h - f.height()) / 2, f.width(), f.height()});
        addSubview(titleView);
    } else if (!top->title().empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(top->title());
        titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystem(17)));
        titleLabel_->setTextColor(
            titleAttributes_.color.value_or(barStyle_ == Style::Black ? Color::white() : Color::black()));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        // Centred on the bar, narrowed to the room the items leave.
        double room = std::max(0.0, 2 * std::min(w / 2 - leftEdge, rightEdge - w / 2));
        double tw = std::min(std::ceil(TextMetrics::width(top->title(), titleLabel_->font())), room);
        double th = std::ceil(titleLabel_->font().lineHeight());
        titleLabel_->setFrame({(w - tw) / 2, (h - th) / 2, tw, th});
        addSubview(titleLabel_);
    }
}

std::string NavigationBar::describeContent() const {
    // Builds a space-separated list of words, starting from the background description.
    std::string out = describeBarBackground();
    auto add = [&](const std::string& part) {
        if (!out.empty())
            out += " ";
        out += part;
    };
    if (!isTranslucent())
        add("opaque");
    if (barStyle_ == Style::Black)
        add("black");
    return out;
}

} // namespace platform
