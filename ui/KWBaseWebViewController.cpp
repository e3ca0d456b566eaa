#include "ui/KWBaseWebViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WebView.h"

#include <cctype>
#include <cstring>

namespace {

// Letters, digits and the unreserved and reserved marks of a URL; "%" is checked on its own.
bool isUrlCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80)
        return false;
    return std::isalnum(u) || std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

} // namespace

KWBaseWebViewController::KWBaseWebViewController() {
    setHidesBottomBarWhenPushed(true);
}

bool KWBaseWebViewController::isWebAddress(std::string_view text) {
    if (!platform::url::isWebAddress(text))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            i += 2;
        } else if (!isUrlCharacter(c)) {
            return false;
        }
    }
    return true;
}

void KWBaseWebViewController::viewDidLoad() {
    setLeftBarButton("", "", &KWBaseWebViewController::reback, "");

    auto refresh = std::make_shared<platform::Button>(platform::ButtonType::Custom, platform::Rect{0, 0, 14, 17});
    refresh->setBackgroundImage(platform::Image::named("web_refresh_image"));
    std::weak_ptr<KWBaseWebViewController> weak = weakSelf<KWBaseWebViewController>();
    refresh->addAction(platform::ControlEvent::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock())
            self->rightClick();
    });
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(refresh));

    auto root = view();
    webView_ = std::make_shared<platform::WebView>(
        platform::Rect{0, 0, root->bounds().width(), root->bounds().height() - kBottomInset});
    root->addSubview(webView_);

    if (isWebAddress(url_))
        webView_->loadRequest(url_);
    else if (!url_.empty())
        platform::log("web page: not an http or https address, nothing loaded");
}

void KWBaseWebViewController::rightClick() {
    if (webView_)
        webView_->reload();
}

void KWBaseWebViewController::reback() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
