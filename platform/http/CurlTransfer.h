#pragma once

#include "platform/core/RegularFile.h"
#include "platform/http/FormRequest.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One libcurl transfer of a FormRequest: the easy handle with every option, the body source, the reply
// sink, and the activity watch behind the inactivity time-out. Used by HttpWorker and by synchronous
// requests; lives on the thread that drives it.
class CurlTransfer {
public:
    using Clock = std::chrono::steady_clock;

    // nullptr, with `error` set, when the request cannot be sent (a file to send is unreadable, the
    // download file cannot be made).
    static std::unique_ptr<CurlTransfer> create(const FormRequest& request, std::string& error);
    // libcurl's one-time set-up; safe to call from any thread, any number of times.
    static void globalInit();
    // The schemes a redirect from `url` may lead to: an https request never continues in the clear.
    static const char* redirectSchemes(std::string_view url);
    // Whether a redirect from `from` to `location` (a Location header, absolute or relative) keeps to
    // redirectSchemes(from): a relative one keeps its hop's scheme.
    static bool allowsRedirect(std::string_view from, std::string_view location);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    void* easy() const { return easy_; }

    // Called on the driving thread whenever more of the request body has gone out.
    void setProgressHandler(std::function<void(std::int64_t, std::int64_t)> handler) { progress_ = std::move(handler); }
    // When the flag turns true the transfer stops at its next progress check.
    void setAbortFlag(const std::atomic<bool>* flag) { abort_ = flag; }

    // Starts the inactivity clock; called when the transfer is handed to libcurl.
    void markStarted();
    // When the transfer will have been idle for its whole time-out.
    Clock::time_point idleDeadline() const;
    bool isIdleExpired(Clock::time_point now) const { return now >= idleDeadline(); }

    // The outcome for a libcurl result code (a CURLcode); closes the body and download files.
    // `idleTimedOut`: the driver stopped the transfer for inactivity.
    FormRequest::Result finish(int code, bool idleTimedOut = false);

private:
    void discardDownload();
    CurlTransfer() = default;
    bool setUp(const FormRequest& request, std::string& error);
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);
    // false: a Location header on a redirect that this hop may not follow.
    bool followsRedirect(std::string_view name, std::string_view location) const;
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onRead(char* data, std::size_t size, std::size_t count, void* self);
    static int onSeek(void* self, std::int64_t offset, int origin);
    static int onXferInfo(void* self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal,
                          std::int64_t ulNow);

    // A range of a file sent as a multipart part, read as libcurl asks for it.
    struct RangeSource {
        RegularFile file;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::uint64_t position = 0; // bytes of the range handed to libcurl so far
        std::filesystem::path path;
        bool failed = false; // the file could not give the range's bytes
    };
    static std::unique_ptr<RangeSource> openRange(const std::filesystem::path& path, std::uint64_t offset,
                                                  std::uint64_t length);
    static std::size_t onReadRange(char* data, std::size_t size, std::size_t count, void* source);
    static int onSeekRange(void* source, std::int64_t offset, int origin);

    void* easy_ = nullptr;
    void* mime_ = nullptr;
    void* headers_ = nullptr;
    char errorText_[256] = {};

    std::vector<std::unique_ptr<RangeSource>> ranges_;
    std::FILE* bodyFile_ = nullptr;
    std::FILE* downloadFile_ = nullptr;
    std::filesystem::path downloadPath_;
    std::filesystem::path downloadTemp_;
    bool downloadOnlySuccess_ = false;

    FormRequest::Result result_;
    std::uint64_t maxReplyBytes_ = FormRequest::kMaxReplyBytes;
    std::uint64_t replyBytes_ = 0; // of the last answer (a redirect's body does not count)
    int answerStatus_ = 0;         // of the answer whose headers are arriving
    bool redirectRefused_ = false;
    bool replyTooLarge_ = false;
    std::chrono::milliseconds idleLimit_{10'000};
    Clock::time_point lastActivity_ = Clock::now();
    std::int64_t movedBytes_ = 0;
    bool idleTimedOut_ = false;
    std::int64_t reportedSent_ = -1;
    std::function<void(std::int64_t, std::int64_t)> progress_;
    const std::atomic<bool>* abort_ = nullptr;
};

} // namespace platform
