#include "ui/KWPhotoGridView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using namespace platform;

KWPhotoGridView::KWPhotoGridView(const Rect& frame, std::string className, ItemName itemName, Chooser chooser)
    : ScrollView(frame), className_(std::move(className)), itemName_(std::move(itemName)),
      chooser_(std::move(chooser)) {}

bool KWPhotoGridView::choosePhoto(const std::string& name, std::string& why) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; itemName_ && i < count_ && !found; ++i)
        if (itemName_(i) == name)
            found = i;
    if (!found) {
        why = fmt::format("the album has no photo \"{}\"", name);
        return false;
    }
    if (!cellForItem(*found)) {
        const bool above = rectForItem(*found).y() < contentOffset().y;
        why = fmt::format("the photo \"{}\" is out of view: scroll {} to reach it", name, above ? "up" : "down");
        return false;
    }
    if (chooser_ && chooser_(*found))
        return true;
    why = fmt::format("the photo \"{}\" was not chosen: the picker refused it", name);
    return false;
}

void KWPhotoGridView::setItems(Layout layout, CellFactory factory, CellBinder binder) {
    layout_ = layout;
    layout_.columns = std::max(1, layout_.columns);
    factory_ = std::move(factory);
    binder_ = std::move(binder);
}

void KWPhotoGridView::reloadItems(std::size_t count) {
    count_ = count;
    const std::size_t rows = (count + std::size_t(layout_.columns) - 1) / std::size_t(layout_.columns);
    setContentSize({bounds().width(), layout_.topInset + double(rows) * (layout_.cellSide + layout_.spacing)});
    const Point offset = contentOffset();
    const double y = std::clamp(offset.y, minContentOffset().y, maxContentOffset().y);
    if (y != offset.y)
        setContentOffset({offset.x, y}); // brings the items now in view
    showVisibleItems(true);
}

Rect KWPhotoGridView::rectForItem(std::size_t index) const {
    const auto columns = std::size_t(layout_.columns);
    const double step = layout_.cellSide + layout_.spacing;
    double gap = layout_.spacing;
    if (layout_.spread && columns > 1)
        gap = std::max(gap, (bounds().width() - double(columns) * layout_.cellSide) / double(columns - 1));
    return {double(index % columns) * (layout_.cellSide + gap), layout_.topInset + double(index / columns) * step,
            layout_.cellSide, layout_.cellSide};
}

std::shared_ptr<View> KWPhotoGridView::cellForItem(std::size_t index) const {
    auto it = std::lower_bound(shown_.begin(), shown_.end(), index,
                               [](const Shown& s, std::size_t i) { return s.index < i; });
    return it != shown_.end() && it->index == index ? it->cell : nullptr;
}

std::optional<std::size_t> KWPhotoGridView::indexForCell(const View* cell) const {
    for (const auto& s : shown_)
        if (s.cell.get() == cell)
            return s.index;
    return std::nullopt;
}

std::vector<std::size_t> KWPhotoGridView::indexesForVisibleItems() const {
    std::vector<std::size_t> indexes;
    for (const auto& s : shown_)
        indexes.push_back(s.index);
    return indexes;
}

void KWPhotoGridView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    showVisibleItems(false);
}

void KWPhotoGridView::layoutSubviews() {
    ScrollView::layoutSubviews();
    showVisibleItems(false);
}

void KWPhotoGridView::showVisibleItems(bool rebind) {
    if (!factory_ || !binder_)
        return;
    auto keep = shared_from_this();
    // The rows that meet the visible part: rows are evenly spaced, so the first and last follow from
    // the offset.
    const double step = layout_.cellSide + layout_.spacing;
    const double top = contentOffset().y - layout_.topInset, bottom = top + bounds().height();
    std::size_t first = 0, last = 0;
    if (count_ > 0 && step > 0 && bottom > 0 && bounds().height() > 0) {
        const auto columns = std::size_t(layout_.columns);
        const double firstRow = std::max(0.0, std::floor(top / step));
        const double lastRow = std::ceil(bottom / step);
        const std::size_t rows = (count_ + columns - 1) / columns;
        first = std::min(count_, std::size_t(firstRow) * columns);
        last = std::min(count_, std::size_t(std::min(double(rows), lastRow)) * columns);
    }
    // Cells leave first, so the items coming in can take them.
    std::vector<Shown> kept;
    for (auto& s : shown_) {
        if (s.index >= first && s.index < last) {
            kept.push_back(std::move(s));
        } else {
            s.cell->removeFromSuperview();
            spare_.push_back(std::move(s.cell));
        }
    }
    std::vector<Shown> shown;
    auto next = kept.begin();
    for (std::size_t i = first; i < last; ++i) {
        Shown s{i, nullptr};
        if (next != kept.end() && next->index == i) {
            s.cell = std::move(next->cell);
            ++next;
            if (rebind)
                binder_(*s.cell, i);
        } else {
            if (spare_.empty()) {
                s.cell = factory_();
            } else {
                s.cell = std::move(spare_.back());
                spare_.pop_back();
            }
            // A cell let go mid-bounce comes back at its own size.
            s.cell->setTransform(AffineTransform::identity());
            s.cell->setFrame(rectForItem(i));
            binder_(*s.cell, i);
            addSubview(s.cell);
        }
        shown.push_back(std::move(s));
    }
    shown_ = std::move(shown);
}
