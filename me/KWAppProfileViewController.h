#pragma once

#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class ScrollView;
} // namespace platform

// "功能介绍": one tall picture of the app's features in a scroll view, the student's ("1") or the
// teacher's (any other user type). Opened from the about page.
// Thread rules: main thread only.
class KWAppProfileViewController : public UIViewControllerExtend {
public:
    static constexpr const char* kTitle = "功能介绍";
    static constexpr double kPictureWidth = 320;
    static constexpr double kStudentPictureHeight = 843.5;
    static constexpr double kTeacherPictureHeight = 1050;
    // Room left below the picture for the bars.
    static constexpr double kBottomRoom = 64;

    KWAppProfileViewController();
    std::string className() const override { return "KWAppProfileViewController"; }

    void viewDidLoad() override;
    void reBack();

    // The stored "userType" as read when the view loaded.
    const std::string& type() const { return type_; }
    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<platform::ImageView> picture() const { return picture_.lock(); }

private:
    std::string type_;
    std::weak_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<platform::ImageView> picture_;
};
