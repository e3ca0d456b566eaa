#include "platform/ui/Toolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace platform {

double Toolbar::edgeMargin() {
    return NavigationBar::edgeMargin();
}

Toolbar::Toolbar(const Rect& frame) : View(frame) {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

Toolbar::~Toolbar() {
    for (auto& item : items_)
        item->setOwner({});
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    for (auto& old : items_)
        if (std::find(items.begin(), items.end(), old) == items.end())
            old->setOwner({});
    items_ = std::move(items);
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    for (auto& item : items_)
        item->setOwner(weak_from_this());
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::layoutSubviews() {
    rebuild();
}

void Toolbar::rebuild() {
    removeAllSubviews();
    itemViews_.clear();
    const double w = bounds().width();
    const double h = bounds().height();

    // The view of each item (null for spaces), made before anything is placed so the room is known.
    std::vector<std::shared_ptr<View>> views;
    views.reserve(items_.size());
    double used = 0;
    int shown = 0;
    int flexible = 0;
    for (auto& item : items_) {
        std::shared_ptr<View> view;
        switch (item->kind()) {
        case BarButtonItem::Kind::CustomView:
            view = item->customView();
            break;
        case BarButtonItem::Kind::Title: {
            auto button = std::make_shared<Button>(ButtonType::System);
            button->setTitle(item->title());
            button->setTitleColor(effectiveTintColor());
            button->setEnabled(item->isEnabled());
            const Size fits = button->sizeThatFits({w, h});
            button->setFrame({0, 0, std::max(fits.width, 30.0), kItemHeight});
            std::weak_ptr<BarButtonItem> weakItem = item;
            button->addAction(ControlEvent::TouchUpInside, [weakItem](Control&) {
                if (auto it = weakItem.lock())
                    it->trigger();
            });
            view = button;
            break;
        }
        case BarButtonItem::Kind::FixedSpace:
            used += item->width();
            break;
        case BarButtonItem::Kind::FlexibleSpace:
            ++flexible;
            break;
        }
        if (view) {
            used += view->frame().width();
            ++shown;
        }
        views.push_back(std::move(view));
    }
    used += kItemSpacing * std::max(0, shown - 1);
    const double room = std::max(0.0, w - 2 * edgeMargin() - used);
    const double flexibleWidth = flexible > 0 ? room / flexible : 0;

    double x = edgeMargin();
    bool first = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (item->kind() == BarButtonItem::Kind::FixedSpace) {
            x += item->width();
            continue;
        }
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            x += flexibleWidth;
            continue;
        }
        const auto& view = views[i];
        if (!view)
            continue;
        if (!first)
            x += kItemSpacing;
        first = false;
        const Rect f = view->frame();
        view->setFrame({x, (h - f.height()) / 2, f.width(), f.height()});
        addSubview(view);
        itemViews_.push_back(view);
        x += f.width();
    }
}

std::string Toolbar::describeContent() const {
    std::string out;
    if (barTintColor_)
        out = "barTint=" + barTintColor_->hex();
    if (!translucent_)
        out += out.empty() ? "opaque" : " opaque";
    return out;
}

} // namespace platform
