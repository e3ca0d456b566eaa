#pragma once

#include "platform/ui/Control.h"

#include <string>

namespace platform {

// A cell of a collection view: a control (a tap reaches its actions) with the reuse identifier it waits
// under in its view's reuse pool while no item shows it.
// Thread rules: main thread only.
class CollectionViewCell : public Control {
public:
    explicit CollectionViewCell(const Rect& frame, std::string reuseIdentifier = {});
    std::string className() const override { return "CollectionViewCell"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called by the collection view before the pool hands the cell out again: a cell let go of mid-animation
    // comes back at its own size.
    virtual void prepareForReuse();

private:
    std::string reuseIdentifier_;
};

} // namespace platform
