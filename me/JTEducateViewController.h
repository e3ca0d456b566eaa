#pragma once

#include "platform/core/Json.h"
#include "platform/ui/WebView.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

class KWThirdShareView;

// One micro-education article as the main API's web page ("<main API base><id>/GetWJYDetail", the id
// percent-escaped as one path segment), with the share button that opens the share panel: QQ Zone, a
// WeChat chat, the WeChat moments or the pasteboard get the page's address, the title, the content and the
// picture. The micro-education list opens it with the title "详情" and the bottom bar hidden. Opening it
// records the analytics event "ckwjy" with the article id, once per page; the page loads again each time
// it comes on screen. An id that cannot be one path segment ("", ".", "..") gives no address: nothing
// loads.
// Thread rules: main thread only.
class JTEducateViewController : public UIViewControllerExtend, public platform::WebViewDelegate {
public:
    static constexpr const char* kDetailEndpoint = "GetWJYDetail";
    static constexpr const char* kAnalyticsEvent = "ckwjy";
    static constexpr const char* kSharePicture = "edu_image_share_ico";
    static constexpr double kBottomInset = 50; // the web view is this much shorter than the view

    static constexpr const char* kTitle = "详情";

    // The page as the list opens it: titled "详情", the bottom bar hidden while pushed, and the four texts
    // from the properties "eduTitle", "eduImage", "eduContent" and "eId".
    static std::shared_ptr<JTEducateViewController> create(const platform::Json& properties);
    JTEducateViewController();
    std::string className() const override { return "JTEducateViewController"; }

    // Set by the opener before the push.
    const std::string& eduTitle() const { return eduTitle_; }
    void setEduTitle(std::string text) { eduTitle_ = std::move(text); }
    const std::string& eduImage() const { return eduImage_; }
    void setEduImage(std::string text) { eduImage_ = std::move(text); }
    const std::string& eduContent() const { return eduContent_; }
    void setEduContent(std::string text) { eduContent_ = std::move(text); }
    const std::string& eId() const { return eId_; }
    void setEId(std::string id) { eId_ = std::move(id); }

    // The page's address for an article id; empty when the id cannot be one path segment.
    static std::string pageUrl(const std::string& id);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The share button: opens the share panel, or closes it when it shows.
    void rightClick();
    void reBack();

    const std::string& url() const { return url_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    std::shared_ptr<KWThirdShareView> shareView() const { return shareView_.lock(); }

    // WebViewDelegate: console lines only.
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void webViewDidFailLoad(platform::WebView& webView, const std::string& error) override;

private:
    std::string eduTitle_;
    std::string eduImage_;
    std::string eduContent_;
    std::string eId_;
    std::string url_;
    std::shared_ptr<platform::WebView> webView_;
    // The panel lives while it is in the view; it removes itself after a share or a tap beside it.
    std::weak_ptr<KWThirdShareView> shareView_;
};
