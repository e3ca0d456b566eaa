#pragma once

#include "ui/UIViewControllerExtend.h"

// The teacher's "more" tab: tab 3 of the teacher's main tab bar, titled "更多". For now it carries its title
// and tab item; the personal-centre screens fill it in.
class KWMyViewController : public UIViewControllerExtend {
public:
    KWMyViewController();
};
