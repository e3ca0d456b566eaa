#include "platform/http/FormRequest.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/http/CurlMulti.h"
#include "platform/http/CurlTransfer.h"
#include "platform/http/HttpWorker.h"

#include <algorithm>

namespace platform {

FormRequest::FormRequest(std::string url) : id_(nextId()), url_(std::move(url)), madeOnMainThread_(isMainThread()) {}

std::uint64_t FormRequest::nextId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::shared_ptr<FormRequest> FormRequest::create(std::string url) {
    return std::shared_ptr<FormRequest>(new FormRequest(std::move(url)));
}

FormRequest::~FormRequest() = default;

void FormRequest::setPostValue(const std::string& name, std::string value) {
    assertOwnerThread();
    std::erase_if(fields_, [&](const auto& field) { return field.first == name; });
    fields_.emplace_back(name, std::move(value));
}

void FormRequest::addPostValue(std::string name, std::string value) {
    assertOwnerThread();
    fields_.emplace_back(std::move(name), std::move(value));
}

void FormRequest::addFile(std::string field, std::filesystem::path path, std::string fileName,
                          std::string contentType) {
    assertOwnerThread();
    parts_.push_back(
        {std::move(field), std::move(path), 0, std::nullopt, {}, std::move(fileName), std::move(contentType)});
}

void FormRequest::addFile(std::string field, std::filesystem::path path, std::uint64_t offset, std::uint64_t length,
                          std::string fileName, std::string contentType) {
    assertOwnerThread();
    parts_.push_back(
        {std::move(field), std::move(path), offset, length, {}, std::move(fileName), std::move(contentType)});
}

void FormRequest::addData(std::string field, std::string data, std::string fileName, std::string contentType) {
    assertOwnerThread();
    parts_.push_back(
        {std::move(field), {}, 0, std::nullopt, std::move(data), std::move(fileName), std::move(contentType)});
}

void FormRequest::setPostBodyFromFile(std::filesystem::path path) {
    assertOwnerThread();
    bodyFile_ = std::move(path);
}

void FormRequest::setDownloadDestination(std::filesystem::path path, bool onlySuccess) {
    assertOwnerThread();
    downloadFile_ = std::move(path);
    downloadOnlySuccess_ = onlySuccess;
}

std::uint64_t FormRequest::maxReplyBytes() const {
    if (maxReplyBytes_ > 0)
        return maxReplyBytes_;
    if (!downloadFile_.empty())
        return kMaxDownloadBytes;
    if (Context::hasCurrent() && Context::current().maxReplyBytes() > 0)
        return Context::current().maxReplyBytes();
    return kMaxReplyBytes;
}

double FormRequest::transferLimitSeconds() const {
    if (transferLimitSeconds_ > 0)
        return transferLimitSeconds_;
    if (Context::hasCurrent() && Context::current().maxTransferSeconds() > 0)
        return Context::current().maxTransferSeconds();
    const bool carriesFile = !downloadFile_.empty() || !bodyFile_.empty() || !parts_.empty();
    return std::max(carriesFile ? kFileTransferLimitSeconds : kFormTransferLimitSeconds, timeOutSeconds_);
}

std::string FormRequest::requestMethod() const {
    if (!method_.empty())
        return method_;
    return fields_.empty() && parts_.empty() && bodyFile_.empty() ? "GET" : "POST";
}

std::string FormRequest::responseHeader(std::string_view name) const {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto same = [&](const std::string& other) {
        return std::equal(other.begin(), other.end(), name.begin(), name.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    };
    for (const auto& [key, value] : result_.headers)
        if (same(key))
            return value;
    return {};
}

bool FormRequest::markStarted() {
    bool expected = false;
    if (started_.compare_exchange_strong(expected, true))
        return true;
    log("FormRequest: a request was started twice; the second start is ignored");
    return false;
}

void FormRequest::startAsynchronous() {
    assertOwnerThread();
    if (!markStarted())
        return;
    if (!Context::hasCurrent()) {
        log("FormRequest: no running app to report to; the request is not sent");
        return;
    }
    auto worker = HttpWorker::of(Context::current());
    worker_ = worker;
    auto self = shared_from_this();
    std::string error;
    auto transfer = CurlTransfer::create(*this, error);
    if (!transfer) {
        Result result;
        result.failed = true;
        result.error = error;
        worker->mainLoop().post([self, result] { self->deliver(result); });
        return;
    }
    if (onUploadProgress) {
        RunLoop* loop = &worker->mainLoop();
        std::weak_ptr<FormRequest> weak = self;
        transfer->setProgressHandler([loop, weak](std::int64_t sent, std::int64_t total) {
            loop->post([weak, sent, total] {
                const auto request = weak.lock();
                if (request && !request->cancelled_ && request->onUploadProgress)
                    request->onUploadProgress(sent, total);
            });
        });
    }
    worker->start(std::move(self), std::move(transfer));
}

void FormRequest::startSynchronous() {
    if (!markStarted())
        return;
    std::string error;
    auto transfer = CurlTransfer::create(*this, error);
    if (!transfer) {
        result_ = {};
        result_.failed = true;
        result_.error = error;
        complete_ = true;
        return;
    }
    transfer->setAbortFlag(&cancelled_);
    if (onUploadProgress)
        transfer->setProgressHandler([this](std::int64_t sent, std::int64_t total) {
            if (!cancelled_ && onUploadProgress)
                onUploadProgress(sent, total);
        });
    CurlMulti multi;
    multi.add(transfer.get());
    for (;;) {
        const auto done = multi.perform();
        if (!done.empty()) {
            result_ = transfer->finish(done.front().code, done.front().idleTimedOut);
            break;
        }
        multi.wait(1000);
    }
    complete_ = true;
}

void FormRequest::cancel() {
    cancelled_ = true;
    if (auto worker = worker_.lock())
        worker->cancel(id_);
}

void FormRequest::clearDelegatesAndCancel() {
    delegate_.reset();
    onFinished = nullptr;
    onFailed = nullptr;
    onUploadProgress = nullptr;
    cancel();
}

void FormRequest::deliver(Result result) {
    // Taken out first: the handlers are dropped after reporting (they may hold what holds this request),
    // and one of them may reset or replace them while it runs.
    Handler finished = std::move(onFinished);
    Handler failed = std::move(onFailed);
    onFinished = nullptr;
    onFailed = nullptr;
    onUploadProgress = nullptr;
    if (cancelled_)
        return;
    result_ = std::move(result);
    complete_ = true;

    const auto keepAlive = shared_from_this();
    const auto delegate = delegate_.lock();
    if (result_.failed) {
        if (delegate)
            delegate->requestFailed(*this);
        if (failed && !cancelled_)
            failed(*this);
    } else {
        if (delegate)
            delegate->requestFinished(*this);
        if (finished && !cancelled_)
            finished(*this);
    }
}

std::string FormRequest::encodeURL(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::string FormRequest::encodeFields(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty())
            out += '&';
        out += encodeURL(name);
        out += '=';
        out += encodeURL(value);
    }
    return out;
}

} // namespace platform
