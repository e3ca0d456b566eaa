#include "resources/LoadMoreCell.h"

#include "platform/ui/ActivityIndicatorView.h"

using namespace platform;

LoadMoreCell::LoadMoreCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier),
      indicatorView_(std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray)) {
    indicatorView_->setHidesWhenStopped(true);
    indicatorView_->setHidden(true);
    indicatorView_->setCenter({160, 22});
    contentView()->addSubview(indicatorView_);
}
