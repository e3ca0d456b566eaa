/*
 * Article screen. create copies four texts from a property object. viewDidLoad builds the web view
 * and share button and records the analytics event. Each viewWillAppear recomputes url_ from eId_
 * and loads it. rightClick toggles a share panel that receives url_ and the texts. Because url_ is
 * set only in viewWillAppear, a panel opened before the first appearance, or after the id is
 * rejected, gets an empty address.
 */
#include "me/JTEducateViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/KWRequest.h"
#include "ui/KWThirdShareView.h"

using namespace platform;

std::shared_ptr<JTEducateViewController> JTEducateViewController::create(const Json& properties) {
    auto page = std::make_shared<JTEducateViewController>();
    page->setTitle(kTitle);
    page->setHidesBottomBarWhenPushed(true);
    page->setEduTitle(json::text(properties, "eduTitle"));
    page->setEduImage(json::text(properties, "eduImage"));
    page->setEduContent(json::text(properties, "eduContent"));
    page->setEId(json::text(properties, "eId"));
    return page;
}

JTEducateViewController::JTEducateViewController() = default;

std::string JTEducateViewController::pageUrl(const std::string& id) {
    // An empty escaped segment means the id was rejected. Id "42" gives
    // mainApi("42/GetWJYDetail").
    const std::string segment = url::pathSegment(id);
    return segment.empty() ? std::string() : KWRequest::mainApi(segment + "/" + kDetailEndpoint);
}

void JTEducateViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::white());
    setLeftBarButton("", "", &JTEducateViewController::reBack, "");

    // With no shared analytics object, the event is skipped.
    if (auto analytics = Analytics::shared())
        analytics->event(kAnalyticsEvent, {eId_});

    // The frame is fixed at load and does not follow later size changes.
    webView_ = std::make_shared<WebView>(Rect{0, 0, root->bounds().width(), root->bounds().height() - kBottomInset});
    webView_->setBackgroundColor(Color::clear());
    webView_->setDelegate(weakSelf<JTEducateViewController>());
    webView_->scrollView()->setScrollEnabled(true);
    root->addSubview(webView_);

    auto share = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 16, 16});
    share->setBackgroundImage(Image::named(kSharePicture));
    share->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<JTEducateViewController>()](Control&) {
        if (auto self = weak.lock())
            self->rightClick();
    });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(share));
}

void JTEducateViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    setNavigationBarEdit();
    url_ = pageUrl(eId_);
    // With no address, nothing is loaded and the web view keeps whatever it last showed.
    if (url_.empty()) {
        log("article page: the id cannot name a page, nothing loaded");
        return;
    }
    webView_->loadRequest(url_);
}

void JTEducateViewController::rightClick() {
    // A panel that is still alive and attached is removed, which makes the button a toggle. A
    // panel that removed itself leaves the handle expired or detached, so the next tap builds a
    // new one.
    if (auto shown = shareView_.lock(); shown && shown->superview()) {
        shown->removeFromSuperview();
        return;
    }
    auto root = view();
    // The panel covers the whole view, so a tap beside its content still reaches it.
    auto panel = std::make_shared<KWThirdShareView>(Rect{0, 0, root->bounds().width(), root->bounds().height()});
    panel->setBackgroundColor(Color::clear());
    panel->setUrl(url_);
    panel->setInfo({{"title", eduTitle_}, {"image", eduImage_}, {"url", url_}, {"content", eduContent_}});
    root->addSubview(panel);
    // Only a weak handle is kept; the view's subview list holds the panel.
    shareView_ = panel;
}

void JTEducateViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void JTEducateViewController::webViewDidStartLoad(WebView&) {
    log("article page: loading {}", url_);
}

void JTEducateViewController::webViewDidFinishLoad(WebView& webView) {
    // Logs the address the web view reports rather than url_.
    log("article page: loaded {}", webView.currentUrl());
}

void JTEducateViewController::webViewDidFailLoad(WebView&, const std::string& error) {
    log("article page: {}", error);
}
