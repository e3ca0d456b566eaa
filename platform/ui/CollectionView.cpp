#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace platform {

CollectionView::CollectionView(const Rect& frame, Layout layout) : ScrollView(frame), layout_(layout) {
    layout_.columns = std::max(1, layout_.columns);
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    pool_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier) {
    return pool_.dequeue(identifier);
}

std::size_t CollectionView::reusableCellCount(const std::string& identifier) const {
    return pool_.count(identifier);
}

void CollectionView::reloadItems(std::size_t count) {
    count_ = count;
    const std::size_t rows = (count + std::size_t(layout_.columns) - 1) / std::size_t(layout_.columns);
    setContentSize({bounds().width(), layout_.topInset + double(rows) * (layout_.cellSide + layout_.spacing)});
    const Point offset = contentOffset();
    const double y = std::clamp(offset.y, minContentOffset().y, maxContentOffset().y);
    if (y != offset.y)
        setContentOffset({offset.x, y});
    showVisibleItems(true);
}

Rect CollectionView::rectForItem(std::size_t index) const {
    const auto columns = std::size_t(layout_.columns);
    const double step = layout_.cellSide + layout_.spacing;
    double gap = layout_.spacing;
    if (layout_.spread && columns > 1)
        gap = std::max(gap, (bounds().width() - double(columns) * layout_.cellSide) / double(columns - 1));
    return {double(index % columns) * (layout_.cellSide + gap), layout_.topInset + double(index / columns) * step,
            layout_.cellSide, layout_.cellSide};
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(std::size_t index) const {
    auto it = std::lower_bound(shown_.begin(), shown_.end(), index,
                               [](const Shown& s, std::size_t i) { return s.index < i; });
    return it != shown_.end() && it->index == index ? it->cell : nullptr;
}

std::optional<std::size_t> CollectionView::indexForCell(const View* cell) const {
    for (const auto& s : shown_)
        if (s.cell.get() == cell)
            return s.index;
    return std::nullopt;
}

std::vector<std::size_t> CollectionView::indexesForVisibleItems() const {
    std::vector<std::size_t> indexes;
    for (const auto& s : shown_)
        indexes.push_back(s.index);
    return indexes;
}

void CollectionView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    showVisibleItems(false);
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    showVisibleItems(false);
}

void CollectionView::enqueue(std::shared_ptr<CollectionViewCell> cell) {
    cell->removeFromSuperview();
    pool_.enqueue(std::move(cell));
}

void CollectionView::showVisibleItems(bool reload) {
    if (!cellForItem_)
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
        if (!reload && s.index >= first && s.index < last)
            kept.push_back(std::move(s));
        else
            enqueue(std::move(s.cell));
    }
    shown_.clear();
    std::vector<Shown> shown;
    auto next = kept.begin();
    for (std::size_t i = first; i < last; ++i) {
        if (next != kept.end() && next->index == i) {
            shown.push_back(std::move(*next++));
            continue;
        }
        auto cell = cellForItem_(*this, i);
        if (!cell)
            cell = std::make_shared<CollectionViewCell>(Rect{});
        // A cell on screen is not also waiting for reuse (a source may keep and return its own cells).
        pool_.remove(cell);
        cell->setFrame(rectForItem(i));
        addSubview(cell);
        shown.push_back({i, std::move(cell)});
    }
    shown_ = std::move(shown);
}

} // namespace platform
