/*
 * Shows the licence text. A web view covers the root view except the bottom 64 points, the whole
 * asset file is read into a string, and that string is loaded as UTF-8 plain text. A file that
 * cannot be opened leaves the web view empty.
 */
#include "me/KWAppProtocolViewController.h"

#include "platform/core/Config.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "ui/UIViewExtension.h"

#include <fstream>
#include <sstream>

using namespace platform;

KWAppProtocolViewController::KWAppProtocolViewController() {
    setHidesBottomBarWhenPushed(true);
}

std::filesystem::path KWAppProtocolViewController::file() {
    return Config::assetsDir() / kFileName;
}

void KWAppProtocolViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setTitle(kTitle);
    auto root = view();
    auto web = std::make_shared<WebView>(Rect{0, 0, width(*root), height(*root) - 64});
    root->addSubview(web);
    webView_ = web;

    // Binary mode hands the file's bytes over unchanged, and the web view decodes them by the
    // encoding given below.
    std::ifstream in(file(), std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        web->loadData(text.str(), "text/plain", "UTF-8", "");
    }
    setLeftBarButton("", "", &KWAppProtocolViewController::reBack, "");
}

void KWAppProtocolViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
