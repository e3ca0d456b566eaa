#include "circle/sendMessageView.h"

#include "circle/sendMessageCell.h"
#include "services/KWSession.h"

using namespace platform;

namespace {

// The table stops this far above the view's bottom.
constexpr double kTableHeightLess = 64;

} // namespace

sendMessageView::sendMessageView() {
    setTitle(kTitle);
}

KWRequest::Fields sendMessageView::pageFields(const std::string& time) const {
    return {{"UserID", KWSession::account()}, {"Type", kSentType}, {"time", time}, {"Sign", "1"}};
}

Rect sendMessageView::tableFrame() {
    const Rect bounds = view()->bounds();
    return {0, 0, bounds.width(), bounds.height() - kTableHeightLess};
}

std::shared_ptr<TableViewCell> sendMessageView::recordCell(TableView& tableView, const Json& record, const IndexPath&) {
    auto cell = sendMessageCell::cellWithTableView(tableView);
    cell->initView(record);
    return cell;
}

double sendMessageView::recordHeight(const Json& record) {
    return sendMessageCell::heightForRecord(record);
}

void sendMessageView::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, false);
}
