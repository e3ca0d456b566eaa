#include "circle/KWnoticTableViewCell.h"

#include "platform/ui/Button.h"

using namespace platform;

KWnoticTableViewCell::KWnoticTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)),
      button_(std::make_shared<Button>(ButtonType::Custom)) {
    addSubview(button_);
}

void KWnoticTableViewCell::removeButtons() {
    for (const auto& sub : std::vector<std::shared_ptr<View>>(contentView()->subviews()))
        if (std::dynamic_pointer_cast<Button>(sub))
            sub->removeFromSuperview();
}
