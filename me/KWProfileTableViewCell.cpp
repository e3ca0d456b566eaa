#include "me/KWProfileTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

KWProfileTableViewCell::KWProfileTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    auto photo = std::make_shared<ImageView>(Rect{10, 8, 64, 64});
    contentView()->addSubview(photo);
    photoImage_ = photo;

    auto name = std::make_shared<Label>(Rect{80, 10, 240, 20});
    name->setFont(Font::system(16));
    contentView()->addSubview(name);
    nameLabel_ = name;

    // Placed from the cell's width as it is made.
    auto sign = std::make_shared<Button>(ButtonType::Custom, Rect{frame().width() - 90, 14, 80, 32});
    sign->setBackgroundImage(Image::named("more_btn_signup_normal"));
    sign->setBackgroundImage(Image::named("more_btn_signup_pressed"), ControlState::Highlighted);
    sign->setBackgroundImage(Image::named("more_btn_signup_disabled"), ControlState::Selected);
    contentView()->addSubview(sign);
    signButton_ = sign;
}
