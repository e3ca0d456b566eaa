/*
 * Builds the feature-introduction screen. When the view loads, the user type is read once, and the
 * student or teacher picture and its height are picked from it. The picture is centred at the top
 * of a scroll view that fills the root view, and the scroll content is sized to fit it; the back
 * button pops the navigation stack.
 */
#include "me/KWAppProfileViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "services/KWSettingsKeys.h"
#include "ui/UIViewExtension.h"

using namespace platform;

KWAppProfileViewController::KWAppProfileViewController() {
    setHidesBottomBarWhenPushed(true);
}

void KWAppProfileViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setTitle(kTitle);
    auto root = view();
    root->setBackgroundColor(Color::white());
    auto scroll = std::make_shared<ScrollView>(root->bounds());
    root->addSubview(scroll);
    scrollView_ = scroll;

    // Only the exact string "1" counts as a student, so an empty or missing type gets the teacher
    // picture.
    type_ = Context::current().settings().string(KWUserTypeKey);
    const bool student = type_ == "1";
    const double pictureHeight = student ? kStudentPictureHeight : kTeacherPictureHeight;
    auto picture =
        std::make_shared<ImageView>(Rect{(width(*root) - kPictureWidth) / 2, 0, kPictureWidth, pictureHeight});
    picture->setImage(Image::named(student ? "more_image_about_parent" : "more_image_about_teacher"));
    scroll->addSubview(picture);
    picture_ = picture;
    // Content height for a student is 843.5 + 64 = 907.5, and for a teacher 1050 + 64 = 1114.
    scroll->setContentSize({kPictureWidth, pictureHeight + kBottomRoom});
    setLeftBarButton("", "", &KWAppProfileViewController::reBack, "");
}

void KWAppProfileViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
