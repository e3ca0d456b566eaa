#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// A screen of another folder, registered in its place by a test (through the screen registry): it
// remembers the properties it was opened with.
class OpenedScreen : public platform::ViewController {
public:
    OpenedScreen(std::string name, platform::Json properties)
        : name_(std::move(name)), properties_(std::move(properties)) {}
    std::string className() const override { return name_; }
    const platform::Json& properties() const { return properties_; }

private:
    std::string name_;
    platform::Json properties_;
};

// Registers a stand-in under the class name in the running app's screen registry; each one made is added to
// `opened`, which must outlive the registration.
void registerStandIn(const std::string& className, std::vector<std::shared_ptr<OpenedScreen>>& opened);
