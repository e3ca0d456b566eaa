#pragma once

#include "me/settingViewController.h"

// The settings of the student's "more" tab: the teacher's settings screen without a navigation title.
class settingStudentViewController : public settingViewController {
public:
    std::string className() const override { return "settingStudentViewController"; }

protected:
    bool showsTitle() const override { return false; }
};
