#include "homework/KWHomeWorkViewController.h"

#include "ui/KWTabBarItemPictures.h"

KWHomeWorkViewController::KWHomeWorkViewController() {
    setTitle("电子作业");
    KWSetTabBarItemPictures(*this, "电子作业绿@2x", "电子作业灰色@2x");
}
