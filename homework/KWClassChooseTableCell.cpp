#include "homework/KWClassChooseTableCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace platform;

KWClassChooseTableCell::KWClassChooseTableCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    auto check = std::make_shared<Button>(ButtonType::Custom, Rect{bounds().width() - 40, 14, 16, 16});
    check->setBackgroundImage(Image::named(kUncheckedPicture));
    check->setBackgroundImage(Image::named(kCheckedPicture), ControlState::Selected);
    contentView()->addSubview(check);
    checkButton_ = check;
}
