#pragma once

#include "ui/UIViewControllerExtend.h"

// The teacher's homework list: tab 1 of the teacher's main tab bar, titled "电子作业". For now it carries its
// title and tab item; the homework screens fill it in.
class KWHomeWorkViewController : public UIViewControllerExtend {
public:
    KWHomeWorkViewController();
};
