#include "homework/KWHomeWorkStudentViewController.h"

#include "ui/KWTabBarItemPictures.h"

KWHomeWorkStudentViewController::KWHomeWorkStudentViewController() {
    setTitle("电子作业");
    KWSetTabBarItemPictures(*this, "电子作业绿@2x", "电子作业灰色@2x");
}
