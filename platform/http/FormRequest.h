#pragma once

#include "platform/core/Json.h"
#include "platform/core/MainThread.h"
#include "platform/http/FormRequestDelegate.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HttpWorker;

// An HTTP request with a form: fields in the order they were set, sent URL-encoded, or as a multipart body
// once a file or data part is attached; or a body streamed from a file. The reply lands in memory or in a
// download file.
//
// startAsynchronous() hands the request to the current context's HTTP worker and reports on that
// context's main run loop: every HTTP answer, whatever its status, finishes the request; only a transport
// failure (no connection, time-out, dropped connection) fails it. The worker keeps the request alive until
// its handlers have run. startSynchronous() blocks the calling thread (never the main thread) and calls
// neither the delegate nor the finish and fail handlers: the caller reads the results when it returns. Its
// upload progress is reported on the calling thread as the body goes out.
//
// The time-out is an inactivity limit: the connection must be made, and some bytes must move, within that
// many seconds. A transfer that keeps moving ends only at its whole-transfer limit, minutes long.
//
// Thread rules: configure the request on one thread, then start it once. Handlers, the delegate, cancel()
// and the results of an asynchronous request belong to the main thread. A request made on the main thread
// stays there: its setters and startAsynchronous() assert it in debug builds. One made on a worker, for a
// synchronous send, belongs to that worker.
class FormRequest : public std::enable_shared_from_this<FormRequest> {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using Handler = std::function<void(FormRequest&)>;
    using ProgressHandler = std::function<void(std::int64_t sent, std::int64_t total)>;

    static constexpr double kDefaultTimeOutSeconds = 10;
    // The most a reply body may take once decoded: in memory (a feed page of a thousand posts is a few MB),
    // or in a download file. Past it the request fails: a small compressed reply may expand without end.
    static constexpr std::uint64_t kMaxReplyBytes = std::uint64_t{32} << 20;
    static constexpr std::uint64_t kMaxDownloadBytes = std::uint64_t{1} << 30;
    // The longest a transfer may take in all, however steadily its bytes move (a reply that drips a byte at
    // a time would otherwise never end): a form request, and one that sends or receives a file (an upload
    // block, a download). Never shorter than the request's own time-out.
    static constexpr double kFormTransferLimitSeconds = 5 * 60;
    static constexpr double kFileTransferLimitSeconds = 60 * 60;

    static std::shared_ptr<FormRequest> create(std::string url);
    ~FormRequest();
    FormRequest(const FormRequest&) = delete;
    FormRequest& operator=(const FormRequest&) = delete;

    const std::string& url() const { return url_; }
    // Unique among the requests of this process: the HTTP worker tells requests apart by it, never by
    // their memory address, which a later request may reuse.
    std::uint64_t id() const { return id_; }

    // Sets a field: an earlier value of the same name is removed, the new one goes last.
    void setPostValue(const std::string& name, std::string value);
    // Appends a field; a name may repeat.
    void addPostValue(std::string name, std::string value);
    const Fields& postValues() const { return fields_; }
    // File parts make the body multipart. The file is streamed when the request runs. An empty file name
    // is the path's own; an empty content type is "application/octet-stream".
    void addFile(std::string field, std::filesystem::path path, std::string fileName = {},
                 std::string contentType = {});
    // A file part of `length` bytes of the file from `offset`, read piece by piece as it is sent: the range is
    // never held in memory. The request fails before sending when the file holds fewer bytes than that, and
    // stops when the file shrinks while it is sent. An empty file name is the path's own.
    void addFile(std::string field, std::filesystem::path path, std::uint64_t offset, std::uint64_t length,
                 std::string fileName = {}, std::string contentType = {});
    void addData(std::string field, std::string data, std::string fileName, std::string contentType = {});
    // The body is the file's bytes, read as they are sent; fields and parts are then not sent.
    void setPostBodyFromFile(std::filesystem::path path);
    // The reply body goes to this file instead of memory: streamed into "<path>.part" as it arrives, renamed
    // over `path` when complete, and removed when the transfer fails. Up to kMaxDownloadBytes. Kept whatever
    // the status, or with `onlySuccess` only for a 2xx answer (any other leaves `path` as it was).
    void setDownloadDestination(std::filesystem::path path, bool onlySuccess = false);
    static constexpr const char* kDownloadPartSuffix = ".part";
    // Lowers (or raises) the most the reply body may take, kMaxReplyBytes or kMaxDownloadBytes by default.
    void setMaxReplyBytes(std::uint64_t bytes) {
        assertOwnerThread();
        maxReplyBytes_ = bytes;
    }
    // The limit in force: the one set, else the default for a download, else the current context's limit for
    // replies in memory (Context::setMaxReplyBytes), else kMaxReplyBytes.
    std::uint64_t maxReplyBytes() const;

    // "POST", "GET", ...; without one, POST when there is something to send, else GET.
    void setRequestMethod(std::string method) {
        assertOwnerThread();
        method_ = std::move(method);
    }
    std::string requestMethod() const;
    void setTimeOutSeconds(double seconds) {
        assertOwnerThread();
        timeOutSeconds_ = seconds;
    }
    double timeOutSeconds() const { return timeOutSeconds_; }
    // Overrides the whole-transfer limit (seconds; 0: the default for its kind).
    void setTransferLimitSeconds(double seconds) {
        assertOwnerThread();
        transferLimitSeconds_ = seconds;
    }
    // The limit in force: the one set, else the current context's (Context::setMaxTransferSeconds), else
    // the default for its kind, at least the time-out.
    double transferLimitSeconds() const;
    // false: a fresh connection, announced with "Connection: close" and closed after this request.
    void setShouldAttemptPersistentConnection(bool on) {
        assertOwnerThread();
        persistent_ = on;
    }
    bool shouldAttemptPersistentConnection() const { return persistent_; }

    void setTag(int tag) {
        assertOwnerThread();
        tag_ = tag;
    }
    int tag() const { return tag_; }
    void setUserInfo(Json info) {
        assertOwnerThread();
        userInfo_ = std::move(info);
    }
    const Json& userInfo() const { return userInfo_; }

    void setDelegate(std::weak_ptr<FormRequestDelegate> delegate) {
        assertOwnerThread();
        delegate_ = std::move(delegate);
    }

    // Per-request handlers, called after the delegate's. Capture a weak_ptr to a screen, never a strong one.
    // They are dropped once the request has reported.
    Handler onFinished;
    Handler onFailed;
    // Bytes of the request body sent so far and their total: on the main thread for an asynchronous
    // request, on the calling thread (while startSynchronous() runs) for a synchronous one.
    ProgressHandler onUploadProgress;

    void startAsynchronous();
    void startSynchronous();
    // No handler or delegate hears from the request after this; a running transfer is stopped.
    void cancel();
    void clearDelegatesAndCancel();
    bool isCancelled() const { return cancelled_; }

    // Results, once the request has finished or failed.
    bool isComplete() const { return complete_; }
    bool failed() const { return result_.failed; }
    int responseStatusCode() const { return result_.status; }
    const Fields& responseHeaders() const { return result_.headers; }
    // The first header of that name (any case), "" when missing.
    std::string responseHeader(std::string_view name) const;
    // The reply body: bytes, read as UTF-8 text. Empty when it went to a download file.
    const std::string& responseData() const { return result_.body; }
    const std::string& responseString() const { return result_.body; }
    // Lets go of the body once it has been read, so that a large reply is not held while what was read from
    // it is used; responseData() is empty afterwards.
    void releaseResponseData() { std::string().swap(result_.body); }
    // The Content-Type header as sent ("" when none).
    const std::string& contentType() const { return result_.contentType; }
    // Why the request failed, "" when it finished: for a transport failure the platform's short sentence
    // naming its kind (TransportError), for a file that cannot be read or written a line naming the file.
    const std::string& error() const { return result_.error; }

    // Percent-escapes every byte outside A-Z a-z 0-9 - . _ ~ (a space as %20).
    static std::string encodeURL(std::string_view text);
    // name=value pairs joined with "&", both escaped.
    static std::string encodeFields(const Fields& fields);

private:
    friend class CurlTransfer;
    friend class HttpWorker;

    struct Part {
        std::string field;
        std::filesystem::path path; // a file part when set
        std::uint64_t offset = 0;
        std::optional<std::uint64_t> length; // a range of the file when set, else the whole file
        std::string data;
        std::string fileName;
        std::string contentType;
    };
    struct Result {
        bool failed = false;
        int status = 0;
        Fields headers;
        std::string body;
        std::string contentType;
        std::string error;
    };

    explicit FormRequest(std::string url);
    static std::uint64_t nextId();
    void assertOwnerThread(std::source_location where = std::source_location::current()) const {
        if (madeOnMainThread_)
            assertMainThread(where);
    }
    bool markStarted();
    // Main thread: keeps the result and tells the delegate and handlers.
    void deliver(Result result);

    const std::uint64_t id_;
    std::string url_;
    bool madeOnMainThread_;
    Fields fields_;
    std::vector<Part> parts_;
    std::filesystem::path bodyFile_;
    std::filesystem::path downloadFile_;
    bool downloadOnlySuccess_ = false;
    std::string method_;
    double timeOutSeconds_ = kDefaultTimeOutSeconds;
    double transferLimitSeconds_ = 0; // 0: the default for its kind
    std::uint64_t maxReplyBytes_ = 0; // 0: the default for its kind
    bool persistent_ = true;
    int tag_ = 0;
    Json userInfo_;
    std::weak_ptr<FormRequestDelegate> delegate_;

    std::atomic<bool> started_{false};
    std::atomic<bool> cancelled_{false};
    std::weak_ptr<HttpWorker> worker_;
    bool complete_ = false;
    Result result_;
};

} // namespace platform
