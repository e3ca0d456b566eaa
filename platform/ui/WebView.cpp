#include "platform/ui/WebView.h"

#include "platform/core/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace platform {

namespace {

constexpr double kWebMargin = 8;
constexpr double kFontSize = 16;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The text of a page of that MIME type: a text as it is; nothing renders HTML (no page of the app is one).
std::string pageText(const std::string& data, const std::string& mimeType) {
    const std::string type = lowerCase(mimeType.substr(0, mimeType.find(';')));
    if (type.starts_with("text/") && type != "text/html")
        return data;
    return {};
}

} // namespace

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    scrollView_ = std::make_shared<ScrollView>(Rect{{0, 0}, frame.size});
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(scrollView_);
    page_ = std::make_shared<Label>(Rect{kWebMargin, kWebMargin, std::max(0.0, frame.width() - 2 * kWebMargin), 0});
    page_->setFont(Font::system(kFontSize));
    page_->setNumberOfLines(0);
    page_->setLineBreakMode(LineBreakMode::WordWrap);
    page_->setHidden(true);
    scrollView_->addSubview(page_);
}

const std::string& WebView::shownText() const {
    return page_->text();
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
    Animation::after(0, [weak, gen, url] {
        auto v = std::static_pointer_cast<WebView>(weak.lock());
        if (!v || v->generation_ != gen || !v->loading_)
            return; // stopped, or a newer load took over
        v->loading_ = false;
        auto d = v->delegate();
        if (auto error = std::exchange(v->failNext_, std::nullopt)) {
            v->show({});
            if (d)
                d->webViewDidFailLoad(*v, *error);
        } else {
            v->show(v->readableText(url));
            if (d)
                d->webViewDidFinishLoad(*v);
        }
    });
    return true;
}

std::string WebView::readableText(const std::string& url) const {
    if (!stringUrl_.empty() && url == stringUrl_)
        return stringText_;
    const std::string path = url::filePath(url);
    if (path.empty())
        return {};
    if (lowerCase(std::filesystem::path(path).extension().string()) != ".txt")
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WebView::show(const std::string& text) {
    // Laid out in the view's width as it is now: the frame may have been set after the view was made.
    const double width = std::max(0.0, bounds().width() - 2 * kWebMargin);
    const double height = text.empty() ? 0 : TextMetrics::measure(text, page_->font(), width).height;
    page_->setText(text);
    page_->setHidden(text.empty());
    page_->setFrame({kWebMargin, kWebMargin, width, height});
    scrollView_->setContentSize({bounds().width(), text.empty() ? 0 : height + 2 * kWebMargin});
}

void WebView::loadRequest(const std::string& url) {
    html_.clear();
    start(url, WebNavigationType::Other, true);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    html_ = html;
    mimeType_ = "text/html";
    encoding_ = "UTF-8";
    stringUrl_ = baseUrl.empty() ? "about:html" : baseUrl;
    stringText_ = pageText(html_, mimeType_);
    start(stringUrl_, WebNavigationType::Other, true);
}

void WebView::loadData(std::string data, std::string mimeType, std::string encoding, const std::string& baseUrl) {
    html_ = std::move(data);
    mimeType_ = std::move(mimeType);
    encoding_ = std::move(encoding);
    stringUrl_ = baseUrl.empty() ? "about:data" : baseUrl;
    stringText_ = pageText(html_, mimeType_);
    start(stringUrl_, WebNavigationType::Other, true);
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
