#include "me/KWMyViewController.h"

#include "ui/KWTabBarItemPictures.h"

KWMyViewController::KWMyViewController() {
    setTitle("更多");
    KWSetTabBarItemPictures(*this, "更多绿@2x", "更多灰色@2x");
}
