#pragma once

#include "platform/ui/TableView.h"

// The class tab's list of posts: a table of its own class, so the screen dump names it.
class NRTrendTableView : public platform::TableView {
public:
    using platform::TableView::TableView;
    std::string className() const override { return "NRTrendTableView"; }
};
