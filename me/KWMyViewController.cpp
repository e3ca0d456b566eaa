#include "me/KWMyViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "ui/KWTabBarItemPictures.h"

using namespace platform;

KWMyViewController::KWMyViewController()
    : KWMoreTabViewController({{"", "", ""},
                               {"手机资源", "more_image_my_resource", "KWMobilePhoneResourceViewController"},
                               {"我发布的班级通知", "icon_class", "myNotificationView"},
                               {"我发布的个人通知", "icon_personal", "sendMessageView"},
                               {"", "", ""},
                               {"设置", "icon_setting", "settingViewController"},
                               {"", "", ""},
                               {"主授科目和班级", "more_course_image", "KWCourseClassViewController"},
                               {"关于Pomavi", "more_image_my_about", "KWAboutViewController"}},
                              "Cell2") {
    KWSetTabBarItemPictures(*this, "更多绿@2x", "更多灰色@2x");
}

void KWMyViewController::viewWillAppear(bool animated) {
    KWMoreTabViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    view()->setBackgroundColor(Color::fromRGB255(234, 235, 234));
}
