#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"
#include "ui/KWScreenRegistry.h"

#include <memory>
#include <string>
#include <vector>

// A screen of another folder, registered in its place by a test: it remembers the properties it was
// opened with.
class OpenedScreen : public platform::ViewController {
public:
    OpenedScreen(std::string name, platform::Json properties)
        : name_(std::move(name)), properties_(std::move(properties)) {}
    std::string className() const override { return name_; }
    const platform::Json& properties() const { return properties_; }

    // Registers stand-ins for the class name in the current registry; each one made is added to `opened`,
    // which must outlive the registration.
    static void standInFor(const std::string& className, std::vector<std::shared_ptr<OpenedScreen>>& opened) {
        KWScreenRegistry::shareInstance()->registerClass(className, [&opened, className](const platform::Json& p) {
            auto screen = std::make_shared<OpenedScreen>(className, p);
            opened.push_back(screen);
            return screen;
        });
    }

private:
    std::string name_;
    platform::Json properties_;
};
