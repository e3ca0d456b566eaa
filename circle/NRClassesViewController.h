#pragma once

#include "ui/UIViewControllerExtend.h"

// The class tab: tab 0 of every user's main tab bar. For now it carries its tab item and its title; the
// class-circle feed fills it in.
class NRClassesViewController : public UIViewControllerExtend {
public:
    NRClassesViewController();
};
