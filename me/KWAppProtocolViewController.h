#pragma once

#include "ui/UIViewControllerExtend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class WebView;
}

// "许可协议": the licence text shipped with the app (the assets' "more_protocol.txt"), shown as plain
// UTF-8 text in a web view; a missing file gives an empty page. Opened from the about page.
// Thread rules: main thread only.
class KWAppProtocolViewController : public UIViewControllerExtend {
public:
    static constexpr const char* kTitle = "许可协议";
    static constexpr const char* kFileName = "more_protocol.txt";

    KWAppProtocolViewController();
    std::string className() const override { return "KWAppProtocolViewController"; }

    void viewDidLoad() override;
    void reBack();

    // Where the licence text is read from.
    static std::filesystem::path file();
    std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }

private:
    std::weak_ptr<platform::WebView> webView_;
};
