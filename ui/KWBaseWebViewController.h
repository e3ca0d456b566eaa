#pragma once

#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class WebView;
}

// One web page, given as an address, in a web view under the navigation bar, with the common back button
// (which pops the screen) and a refresh button on the right. The caller sets the address and the title and
// pushes the screen; the tab bar is hidden while it is pushed.
//
// The addresses come from server replies (advertisements, activity tips), so only an http or https
// address that forms a URL is loaded; anything else leaves the page empty.
// Thread rules: main thread only.
class KWBaseWebViewController : public UIViewControllerExtend {
public:
    static constexpr double kBottomInset = 64; // the web view is this much shorter than the screen's view

    KWBaseWebViewController();
    std::string className() const override { return "KWBaseWebViewController"; }

    // The page's address; set before the view loads.
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    // Made when the view loads.
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    // Loads the page shown now again.
    void rightClick();
    // Leaves the screen.
    void reback();

    // An http or https address (any letter case) with a host, made only of characters a URL may hold,
    // each "%" starting a two-digit hexadecimal escape.
    static bool isWebAddress(std::string_view text);

private:
    std::string url_;
    std::shared_ptr<platform::WebView> webView_;
};
