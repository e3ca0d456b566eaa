#include "me/KWMicEducationViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "ui/KWTabBarItemPictures.h"

KWMicEducationViewController::KWMicEducationViewController() {
    KWSetTabBarItemPictures(*this, "微教育绿@2x", "微教育灰色@2x");
    titleButton_ = std::make_shared<platform::Button>(platform::ButtonType::Custom, platform::Rect{0, 0, 150, 44});
    titleButton_->setTitle("微教育");
    titleButton_->setTitleColor(platform::Color::white());
    navigationItem()->setTitleView(titleButton_);
}
