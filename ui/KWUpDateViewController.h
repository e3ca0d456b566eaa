#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

// The forced-update page: a full-screen picture with one button that opens the guide address. It hides
// the navigation bar whenever it is about to show and has no back button, so it stays until the app is
// left. Made by KWUpdatePresenter.
// Thread rules: main thread only.
class KWUpDateViewController : public platform::ViewController {
public:
    std::string className() const override { return "KWUpDateViewController"; }

    // The address the button opens.
    const std::string& Url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The button's action: hands `Url` to the system when it is a web address; anything else stays put.
    void toUpdataApp();

    // The update button (made when the view loads).
    std::shared_ptr<platform::Button> updateButton() const { return button_.lock(); }

private:
    std::string url_;
    std::weak_ptr<platform::Button> button_;
};
