#include "platform/ui/WebView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include <utility>

namespace platform {

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    scrollView_ = std::make_shared<ScrollView>(Rect{{0, 0}, frame.size});
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(scrollView_);
}

bool WebView::start(const std::string& url, WebNavigationType type, bool commit) {
    if (url.empty())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->webViewShouldStartLoad(*this, url, type))
        return false;
    if (commit) {
        history_.resize(std::size_t(index_ + 1));
        history_.push_back(url);
        index_ = int(history_.size()) - 1;
    }
    loads_.push_back(url);
    loading_ = true;
    std::uint64_t gen = ++generation_;
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
    std::weak_ptr<View> weak = self;
    Animation::after(0, [weak, gen] {
        auto v = std::static_pointer_cast<WebView>(weak.lock());
        if (!v || v->generation_ != gen || !v->loading_)
            return; // stopped, or a newer load took over
        v->loading_ = false;
        auto d = v->delegate();
        if (auto error = std::exchange(v->failNext_, std::nullopt)) {
            if (d)
                d->webViewDidFailLoad(*v, *error);
        } else if (d) {
            d->webViewDidFinishLoad(*v);
        }
    });
    return true;
}

void WebView::loadRequest(const std::string& url) {
    html_.clear();
    start(url, WebNavigationType::Other, true);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    html_ = html;
    mimeType_ = "text/html";
    encoding_ = "UTF-8";
    start(baseUrl.empty() ? "about:html" : baseUrl, WebNavigationType::Other, true);
}

void WebView::loadData(std::string data, std::string mimeType, std::string encoding, const std::string& baseUrl) {
    html_ = std::move(data);
    mimeType_ = std::move(mimeType);
    encoding_ = std::move(encoding);
    start(baseUrl.empty() ? "about:data" : baseUrl, WebNavigationType::Other, true);
}

void WebView::reload() {
    if (index_ >= 0)
        start(history_[std::size_t(index_)], WebNavigationType::Reload, false);
}

void WebView::stopLoading() {
    loading_ = false;
}

void WebView::goBack() {
    if (!canGoBack())
        return;
    --index_;
    if (!start(history_[std::size_t(index_)], WebNavigationType::BackForward, false))
        ++index_;
}

void WebView::goForward() {
    if (!canGoForward())
        return;
    ++index_;
    if (!start(history_[std::size_t(index_)], WebNavigationType::BackForward, false))
        --index_;
}

std::string WebView::currentUrl() const {
    return index_ >= 0 ? history_[std::size_t(index_)] : std::string{};
}

bool WebView::simulateFollowLink(const std::string& url) {
    if (!isTouchable())
        return false;
    return start(url, WebNavigationType::LinkClicked, true);
}

std::string WebView::describeContent() const {
    auto url = currentUrl();
    std::string out = url.empty() ? std::string("(empty)") : quoteForDump(url);
    if (loading_)
        out += " [loading]";
    return out;
}

} // namespace platform
