#include "ui/KWListPulls.h"

#include "platform/core/Context.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableView.h"

using namespace platform;

void KWListPulls::attach(TableView& table, Action down, Action up, bool refreshNow) {
    table_ = std::static_pointer_cast<TableView>(table.shared_from_this());
    auto top = PullRefreshView::attach(table, PullRefreshView::Edge::Top, std::move(down));
    if (refreshNow)
        top->beginRefreshing();
    PullRefreshView::attach(table, PullRefreshView::Edge::Bottom, std::move(up));
}

std::shared_ptr<PullRefreshView> KWListPulls::header() const {
    auto table = table_.lock();
    return table ? PullRefreshView::find(*table, PullRefreshView::Edge::Top) : nullptr;
}

std::shared_ptr<PullRefreshView> KWListPulls::footer() const {
    auto table = table_.lock();
    return table ? PullRefreshView::find(*table, PullRefreshView::Edge::Bottom) : nullptr;
}

void KWListPulls::endHeaderLater(double seconds) {
    headerTimer_ = endLater(header(), seconds);
}

void KWListPulls::endFooterLater(double seconds) {
    footerTimer_ = endLater(footer(), seconds);
}

void KWListPulls::endFooter() {
    if (auto pull = footer())
        pull->endRefreshing();
}

ScopedTimer KWListPulls::endLater(const std::shared_ptr<PullRefreshView>& pull, double seconds) {
    return ScopedTimer(Context::current().runLoop().postDelayed(
        seconds, [weakTable = table_, weakPull = std::weak_ptr<PullRefreshView>(pull)] {
            if (auto table = weakTable.lock())
                table->reloadData();
            if (auto pull = weakPull.lock())
                pull->endRefreshing();
        }));
}
