#include "circle/NRClassesViewController.h"

#include "ui/KWTabBarItemPictures.h"

NRClassesViewController::NRClassesViewController() {
    KWSetTabBarItemPictures(*this, "班级绿@2x", "班级灰@2x");
    // Stands where the class-choice title button goes.
    setTitle("班级");
}
