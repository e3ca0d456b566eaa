#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// A screen that stands where another subsystem's screen will be (the publish screen, the homework detail).
class StandInScreen : public platform::ViewController {
public:
    explicit StandInScreen(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};
