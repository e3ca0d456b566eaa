#pragma once

#include "platform/ui/CollectionView.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// What tests read of a collection view beyond what its screens use: the cells waiting for reuse and the
// items that have cells.
class CollectionViewTestApi {
public:
    explicit CollectionViewTestApi(const CollectionView& view) : view_(view) {}

    std::size_t reusableCellCount(const std::string& identifier) const { return view_.reusableCellCount(identifier); }
    // The items that have a cell in the view, in order.
    std::vector<std::size_t> indexesForVisibleItems() const { return view_.indexesForVisibleItems(); }

private:
    const CollectionView& view_;
};

} // namespace platform
