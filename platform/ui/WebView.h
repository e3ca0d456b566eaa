#pragma once

#include "platform/ui/ScrollView.h"

namespace platform {

class Label;
class WebView;

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(WebView&, const std::string& /*url*/, WebNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const std::string& /*error*/) {}
};

// A web page holder: it keeps what was asked (the address, the HTML), the page history and the load count.
// A load starts at once and finishes on the next run-loop pass (or fails, when a test asked for that with
// failNextLoad). An empty address loads nothing and leaves the page empty.
//
// What it shows is a text page it has at hand: text data (the licence), or a local "file://" text file
// (.txt), laid out in one label in its scroll view once the load has finished. Nothing renders HTML: an HTML
// text, HTML data or an HTML file is kept but stays blank, as does a page from the network (not fetched), a
// page whose load failed or whose kind is not text.
class WebView : public View {
public:
    explicit WebView(const Rect& frame = {});
    std::string className() const override { return "WebView"; }

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    // The text shown now ("" for a blank page).
    const std::string& shownText() const;

    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    // Loads the bytes as a page of that MIME type ("text/plain") and text encoding ("UTF-8"); without a base
    // address the page is "about:data".
    void loadData(std::string data, std::string mimeType, std::string encoding, const std::string& baseUrl);
    // Loads the page shown now again (after followed links too); nothing when no page is shown.
    void reload();
    void stopLoading();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < int(history_.size()); }
    void goBack();
    void goForward();

    bool isLoading() const { return loading_; }
    // The address of the page shown now ("" for none; "about:html" for a loaded HTML text).
    std::string currentUrl() const;
    // The text of the last page loaded from a string or data, and its MIME type and encoding.
    const std::string& html() const { return html_; }
    const std::string& mimeType() const { return mimeType_; }
    const std::string& textEncoding() const { return encoding_; }
    // Every load started, in order, with reloads (for tests).
    const std::vector<std::string>& loads() const { return loads_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

    // A person follows a link on the page.
    bool simulateFollowLink(const std::string& url);
    // The next load fails with this error text instead of finishing.
    void failNextLoad(std::string error) { failNext_ = std::move(error); }

protected:
    std::string describeContent() const override;

private:
    // Starts a load; `commit` puts the address in the history.
    bool start(const std::string& url, WebNavigationType type, bool commit);
    // The text a reader sees of the page at `url`: "" for one from the network or not made of text.
    std::string readableText(const std::string& url) const;
    void show(const std::string& text);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> page_;
    // The address under which the last text or data was loaded, and what it reads as: going back to it
    // shows it again.
    std::string stringUrl_;
    std::string stringText_;
    std::vector<std::string> history_;
    int index_ = -1;
    std::string html_;
    std::string mimeType_;
    std::string encoding_;
    std::vector<std::string> loads_;
    bool loading_ = false;
    std::uint64_t generation_ = 0;
    std::optional<std::string> failNext_;
    bool scalesPageToFit_ = false;
};

} // namespace platform
