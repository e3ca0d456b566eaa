#pragma once

#include "platform/ui/TableView.h"

#include <cstddef>

namespace platform {

// What tests read of a table view beyond what its screens use: how much its bookkeeping looked up.
class TableViewTestApi {
public:
    explicit TableViewTestApi(const TableView& table) : table_(table) {}

    // The rows the table looked up, and the cells and subviews it passed over, since it was made.
    std::size_t lookups() const { return table_.lookups(); }

private:
    const TableView& table_;
};

} // namespace platform
