#pragma once

#include "platform/ui/PhotoChooser.h"
#include "platform/ui/ScrollView.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The scrolling grid of an album picker; a person (or the screen driver's choose-photo) chooses a photo in
// view by the name the album shows it under, as a tap on its cell; the picker's chooser says whether it
// took it. A photo out of view is not chosen: the reason says which way to scroll to reach it.
//
// The grid either holds the cells its picker adds itself, or, once given a layout and a cell source
// (setItems), makes cells for the items in view only: a cell whose item scrolls out of view is kept and
// handed to the source for the next item coming in, so an album of any size costs the cells of one
// screenful, and an item's picture is asked for only when the item comes into view.
// Thread rules: main thread only.
class KWPhotoGridView : public platform::ScrollView, public platform::PhotoChooser {
public:
    // The name the item at `index` is shown under.
    using ItemName = std::function<std::string(std::size_t index)>;
    // A tap on the cell of the item at `index`, in view: true when the picker took it.
    using Chooser = std::function<bool(std::size_t index)>;

    // Square cells in rows of `columns`, `spacing` apart both ways, the first row `topInset` below the top;
    // with `spread`, a row's cells are spread over the grid's width instead, still at least `spacing` apart.
    struct Layout {
        double cellSide = 0;
        double spacing = 0;
        double topInset = 0;
        int columns = 1;
        bool spread = false;
    };
    // A new cell, before it shows any item.
    using CellFactory = std::function<std::shared_ptr<platform::View>()>;
    // Makes `cell` show the item at `index` (a new cell or one let go by an item gone out of view).
    using CellBinder = std::function<void(platform::View& cell, std::size_t index)>;

    KWPhotoGridView(const platform::Rect& frame, std::string className, ItemName itemName, Chooser chooser);
    std::string className() const override { return className_; }
    bool choosePhoto(const std::string& name, std::string& why) override;

    void setItems(Layout layout, CellFactory factory, CellBinder binder);
    // Sets the number of items, sizes the content to their rows and binds the cells in view anew. Content
    // that shrank past the offset brings the offset back within it, so the grid never shows past its end.
    void reloadItems(std::size_t count);
    std::size_t numberOfItems() const { return count_; }
    platform::Rect rectForItem(std::size_t index) const;
    // The cell of an item in view; empty for one out of view.
    std::shared_ptr<platform::View> cellForItem(std::size_t index) const;
    std::optional<std::size_t> indexForCell(const platform::View* cell) const;
    // The items in view, in order.
    std::vector<std::size_t> indexesForVisibleItems() const;

    // A change of the content offset or size brings the items now in view.
    void setBounds(const platform::Rect& bounds) override;
    void layoutSubviews() override;

private:
    struct Shown {
        std::size_t index;
        std::shared_ptr<platform::View> cell;
    };
    void showVisibleItems(bool rebind);

    std::string className_;
    ItemName itemName_;
    Chooser chooser_;
    Layout layout_;
    CellFactory factory_;
    CellBinder binder_;
    std::size_t count_ = 0;
    std::vector<Shown> shown_; // by index
    std::vector<std::shared_ptr<platform::View>> spare_;
};
