#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A scrolling grid of items in one section, laid out as a flow of square cells. As the table view does,
// it has cells only for the items in view, asked of its source when an item comes into view: a cell whose
// item leaves the view (a scroll, a reload) goes back to the reuse pool under its identifier, and
// dequeueReusableCell() hands it out again, so a grid of any size costs the cells of one screenful.
// Thread rules: main thread only.
class CollectionView : public ScrollView {
public:
    // Square cells in rows of `columns`, `spacing` apart both ways, the first row `topInset` below the top;
    // with `spread`, a row's cells are spread over the grid's width instead, still at least `spacing` apart.
    struct Layout {
        double cellSide = 0;
        double spacing = 0;
        double topInset = 0;
        int columns = 1;
        bool spread = false;
    };
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& identifier)>;
    // The cell showing the item at `index`, dequeued from the view.
    using CellForItem = std::function<std::shared_ptr<CollectionViewCell>(CollectionView& view, std::size_t index)>;

    CollectionView(const Rect& frame, Layout layout);
    std::string className() const override { return "CollectionView"; }

    void setCellForItem(CellForItem source) { cellForItem_ = std::move(source); }
    // Reuse: a cell made for the identifier when the pool has none (registered factory), or empty.
    void registerCell(const std::string& identifier, CellFactory factory);
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier);

    // Sets the number of items, sizes the content to their rows and asks for the cells in view anew. Content
    // that shrank past the offset brings the offset back within it, so the grid never shows past its end.
    void reloadItems(std::size_t count);
    std::size_t numberOfItems() const { return count_; }
    const Layout& layout() const { return layout_; }
    Rect rectForItem(std::size_t index) const;
    // The cell of an item in view; empty for one out of view.
    std::shared_ptr<CollectionViewCell> cellForItem(std::size_t index) const;
    std::optional<std::size_t> indexForCell(const View* cell) const;

    // A change of the content offset or size brings the items now in view.
    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;

private:
    friend class CollectionViewTestApi;
    // For CollectionViewTestApi: how many cells wait in the pool under the identifier; the items that have
    // cells, in order.
    std::size_t reusableCellCount(const std::string& identifier) const;
    std::vector<std::size_t> indexesForVisibleItems() const;

    struct Shown {
        std::size_t index;
        std::shared_ptr<CollectionViewCell> cell;
    };
    // Gives the cells of items gone out of view (all of them on a reload) back to the pool, then asks cells
    // for the items come in.
    void showVisibleItems(bool reload);
    void enqueue(std::shared_ptr<CollectionViewCell> cell);

    Layout layout_;
    CellForItem cellForItem_;
    std::size_t count_ = 0;
    std::vector<Shown> shown_; // by index
    ReusePool<CollectionViewCell> pool_;
};

} // namespace platform
