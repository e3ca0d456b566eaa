#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/PhotoChooser.h"

#include <functional>
#include <memory>
#include <string>

class KWAssetGridCell;
class KWPhotoGridSource;

// The scrolling grid of an album picker: a collection view of its source's assets, a cell of the picker's
// kind for each asset in view, marked when picked. A tap on a cell goes to the source for the asset the cell
// shows now (cells are reused as the grid scrolls). A person (or the screen driver's choose-photo) chooses a
// photo in view by the name the album shows it under, as a tap on its cell; a photo out of view is not
// chosen, and the reason says which way to scroll to reach it.
// Thread rules: main thread only.
class KWPhotoGridView : public platform::CollectionView, public platform::PhotoChooser {
public:
    // A new cell of the picker's kind, before it shows any asset.
    using CellMaker = std::function<std::shared_ptr<KWAssetGridCell>(const platform::Rect& frame)>;

    KWPhotoGridView(const platform::Rect& frame, std::string className, Layout layout, CellMaker makeCell,
                    std::weak_ptr<KWPhotoGridSource> source);
    std::string className() const override { return className_; }
    bool choosePhoto(const std::string& name, std::string& why) override;

    // Lists the source's assets again: their number, and the cells in view anew.
    void reloadAssets();

private:
    std::string className_;
    std::weak_ptr<KWPhotoGridSource> source_;
};
