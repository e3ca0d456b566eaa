#pragma once

#include "me/KWMoreTabViewController.h"

// The teacher's "more" tab: tab 3 of the teacher's main tab bar, titled "更多". Below the profile row it
// opens the teacher's phone resources, the class and personal notices the teacher has sent, the settings,
// the main subject and taught classes, and the about page. The teacher's tab runs no poll.
//
// Thread rules: main thread only.
class KWMyViewController : public KWMoreTabViewController {
public:
    KWMyViewController();

    void viewWillAppear(bool animated) override;
};
