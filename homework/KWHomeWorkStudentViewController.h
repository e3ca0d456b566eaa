#pragma once

#include "ui/UIViewControllerExtend.h"

// The student's homework list: tab 1 of the student's main tab bar, titled "电子作业". For now it carries its
// title and tab item; the homework screens fill it in.
class KWHomeWorkStudentViewController : public UIViewControllerExtend {
public:
    KWHomeWorkStudentViewController();
};
