#include "platform/http/CurlTransfer.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/TextParts.h"
#include "platform/core/WritableFile.h"
#include "platform/http/CurlHandlePool.h"
#include "platform/http/TransportError.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <type_traits>

namespace platform {

// The callbacks are declared with std::int64_t so that the header stays free of libcurl.
static_assert(std::is_same_v<curl_off_t, std::int64_t>);

namespace {

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

// The range's file opened for reading; nullptr when it is not a regular file or ends before the range does.
std::unique_ptr<CurlTransfer::RangeSource> CurlTransfer::openRange(const std::filesystem::path& path,
                                                                   std::uint64_t offset, std::uint64_t length) {
    auto file = RegularFile::open(path);
    if (!file || offset > file->size() || length > file->size() - offset)
        return nullptr;
    return std::make_unique<RangeSource>(RangeSource{std::move(*file), offset, length, 0, path, false});
}

void CurlTransfer::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* CurlTransfer::redirectSchemes(std::string_view url) {
    constexpr std::string_view secure = "https://";
    const bool isSecure =
        url.size() >= secure.size() && std::equal(secure.begin(), secure.end(), url.begin(), [](char want, char c) {
            return want == std::tolower(static_cast<unsigned char>(c));
        });
    return isSecure ? "https" : "http,https";
}

bool CurlTransfer::allowsRedirect(std::string_view from, std::string_view location) {
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":"; anything else is relative.
    const auto colon = location.find(':');
    const auto schemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(location[0])) ||
        !std::all_of(location.begin(), location.begin() + static_cast<std::ptrdiff_t>(colon), schemeChar))
        return true;
    std::string scheme(location.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto allowed = TextParts::split(redirectSchemes(from), ',');
    return std::find(allowed.begin(), allowed.end(), scheme) != allowed.end();
}

std::unique_ptr<CurlTransfer> CurlTransfer::create(const FormRequest& request, std::string& error) {
    globalInit();
    std::unique_ptr<CurlTransfer> transfer(new CurlTransfer());
    if (!transfer->setUp(request, error))
        return nullptr;
    return transfer;
}

CurlTransfer::~CurlTransfer() {
    CurlHandlePool::shared().give(easy_);
    if (mime_)
        curl_mime_free(static_cast<curl_mime*>(mime_));
    if (headers_)
        curl_slist_free_all(static_cast<curl_slist*>(headers_));
    if (bodyFile_)
        std::fclose(bodyFile_);
    discardDownload();
}

// A failed download leaves nothing behind, and is gone before its request's handlers run.
void CurlTransfer::discardDownload() {
    if (!downloadFile_)
        return;
    // The name may have gone to a later download of the same file: that one's part file stays.
    const bool named = WritableFile::namesFile(downloadTemp_, fileno(downloadFile_));
    std::fclose(downloadFile_);
    downloadFile_ = nullptr;
    std::error_code ec;
    if (named)
        std::filesystem::remove(downloadTemp_, ec);
}

bool CurlTransfer::setUp(const FormRequest& request, std::string& error) {
    CURL* easy = CurlHandlePool::shared().take();
    if (!easy) {
        error = "The request could not be started";
        return false;
    }
    easy_ = easy;
    auto addHeader = [this](const char* line) {
        headers_ = curl_slist_append(static_cast<curl_slist*>(headers_), line);
    };

    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    // The address is used exactly as built: "//" and dot segments reach the server unchanged.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Where a redirect from the request's own address may lead; every later hop is checked in onHeader().
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectSchemes(request.url_));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    if (Context::hasCurrent()) {
        std::string trusted = Context::current().trustedCertificates();
        if (!trusted.empty()) {
            curl_blob blob{trusted.data(), trusted.size(), CURL_BLOB_COPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
    }
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // An announced size past the limit fails at once; onWrite() counts what really arrives, decoded.
    maxReplyBytes_ = request.maxReplyBytes();
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes_));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onXferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    // Inactivity, not a cap on the whole transfer: the connect time-out, libcurl's low-speed limit as a
    // backstop, and our own watch on moving bytes (libcurl averages speed over several seconds, which
    // would let a short time-out run seconds late).
    const double seconds = request.timeOutSeconds_ > 0 ? request.timeOutSeconds_ : FormRequest::kDefaultTimeOutSeconds;
    idleLimit_ = std::chrono::milliseconds(static_cast<long>(std::ceil(seconds * 1000)));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idleLimit_.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(seconds))));
    // And a cap on the whole transfer, minutes long, for a reply that keeps dripping.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(request.transferLimitSeconds() * 1000)));

    // No "Expect: 100-continue" pause before larger bodies.
    addHeader("Expect:");

    // A client that will not reuse its connection says so (HTTP/1.1), and libcurl neither takes a
    // connection from its pool nor puts this one back.
    if (!request.persistent_) {
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        addHeader("Connection: close");
    }

    const std::string method = request.requestMethod();
    const bool sendsBody = method != "GET" && method != "HEAD";
    if (method == "GET")
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else if (method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());

    if (sendsBody && !request.bodyFile_.empty()) {
        bodyFile_ = std::fopen(request.bodyFile_.c_str(), "rb");
        std::error_code ec;
        const auto size = bodyFile_ ? std::filesystem::file_size(request.bodyFile_, ec) : 0;
        if (!bodyFile_ || ec) {
            error = "Cannot read the file " + request.bodyFile_.string();
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &CurlTransfer::onRead);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &CurlTransfer::onSeek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, this);
        addHeader("Content-Type: application/octet-stream");
    } else if (sendsBody && !request.parts_.empty()) {
        curl_mime* mime = curl_mime_init(easy);
        mime_ = mime;
        for (const auto& [name, value] : request.fields_) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& file : request.parts_) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, file.field.c_str());
            std::string fileName = file.fileName;
            if (!file.path.empty() && file.length) {
                auto source = openRange(file.path, file.offset, *file.length);
                if (!source) {
                    error = "Cannot read the file " + file.path.string();
                    return false;
                }
                curl_mime_data_cb(part, static_cast<curl_off_t>(source->length), &CurlTransfer::onReadRange,
                                  &CurlTransfer::onSeekRange, nullptr, source.get());
                ranges_.push_back(std::move(source));
                if (fileName.empty())
                    fileName = file.path.filename().string();
            } else if (!file.path.empty()) {
                if (!RegularFile::open(file.path)) {
                    error = "Cannot read the file " + file.path.string();
                    return false;
                }
                curl_mime_filedata(part, file.path.c_str());
                if (fileName.empty())
                    fileName = file.path.filename().string();
            } else {
                curl_mime_data(part, file.data.data(), file.data.size());
            }
            curl_mime_filename(part, fileName.c_str());
            curl_mime_type(part, file.contentType.empty() ? "application/octet-stream" : file.contentType.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    } else if (sendsBody) {
        const std::string body = FormRequest::encodeFields(request.fields_);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        addHeader("Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers_));

    if (!request.downloadFile_.empty()) {
        downloadPath_ = request.downloadFile_;
        downloadTemp_ = downloadPath_;
        downloadTemp_ += FormRequest::kDownloadPartSuffix;
        downloadOnlySuccess_ = request.downloadOnlySuccess_;
        // A file of its own: an earlier download to the same file that is still running (or being cancelled)
        // keeps writing to its own, which loses the name. Never through a link planted at the name.
        auto file = WritableFile::open(downloadTemp_, WritableFile::Mode::Fresh);
        downloadFile_ = file ? std::move(*file).releaseToStream("wb") : nullptr;
        if (!downloadFile_) {
            error = "Cannot write the file " + downloadPath_.string();
            return false;
        }
    }
    return true;
}

void CurlTransfer::markStarted() {
    lastActivity_ = Clock::now();
    movedBytes_ = 0;
}

CurlTransfer::Clock::time_point CurlTransfer::idleDeadline() const {
    return lastActivity_ + idleLimit_;
}

FormRequest::Result CurlTransfer::finish(int code, bool idleTimedOut) {
    FormRequest::Result result = std::move(result_);
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    char* type = nullptr;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = type;

    if (bodyFile_) {
        std::fclose(bodyFile_);
        bodyFile_ = nullptr;
    }
    const auto curlCode = static_cast<CURLcode>(code);
    if (replyTooLarge_ || curlCode == CURLE_FILESIZE_EXCEEDED) {
        discardDownload();
        result.failed = true;
        result.body.clear();
        result.error = fmt::format("The reply is larger than {} bytes", maxReplyBytes_);
        log("HTTP transfer stopped: the reply is larger than {} bytes", maxReplyBytes_);
        return result;
    }
    if (curlCode == CURLE_OK && downloadFile_ && downloadOnlySuccess_ && (result.status < 200 || result.status > 299)) {
        discardDownload(); // an error page is not the file
        return result;
    }
    if (curlCode == CURLE_OK && downloadFile_) {
        // A later download of the same file took the part file's name: that one's file is not this one's to
        // put in place, and this one's has no name left.
        const bool named = WritableFile::namesFile(downloadTemp_, fileno(downloadFile_));
        const bool flushed = std::fclose(downloadFile_) == 0;
        downloadFile_ = nullptr;
        std::error_code ec;
        if (flushed && named)
            std::filesystem::rename(downloadTemp_, downloadPath_, ec);
        if (!flushed || !named || ec) {
            if (named)
                std::filesystem::remove(downloadTemp_, ec);
            result.failed = true;
            result.error = "Cannot write the file " + downloadPath_.string();
        }
        return result;
    }
    if (curlCode == CURLE_OK)
        return result;

    discardDownload();
    result.failed = true;
    result.body.clear();
    const auto unread = std::find_if(ranges_.begin(), ranges_.end(), [](const auto& r) { return r->failed; });
    if (unread != ranges_.end())
        result.error = "Cannot read the file " + (*unread)->path.string();
    else if (redirectRefused_)
        result.error = TransportError::description(CURLE_UNSUPPORTED_PROTOCOL);
    else if (idleTimedOut || idleTimedOut_)
        result.error = TransportError::description(CURLE_OPERATION_TIMEDOUT);
    else
        result.error = TransportError::description(code);
    // libcurl's own words (they name the host) are for the console, not for the person.
    log("HTTP transfer failed: {}",
        errorText_[0] ? std::string(errorText_) : std::string(curl_easy_strerror(curlCode)));
    return result;
}

std::size_t CurlTransfer::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    transfer->replyBytes_ += bytes;
    if (transfer->replyBytes_ > transfer->maxReplyBytes_) {
        transfer->replyTooLarge_ = true;
        return 0; // stops the transfer
    }
    if (transfer->downloadFile_)
        return std::fwrite(data, 1, bytes, transfer->downloadFile_);
    transfer->result_.body.append(data, bytes);
    return bytes;
}

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    auto& headers = transfer->result_.headers;
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or an interim 100): only the last one's headers count.
        headers.clear();
        transfer->replyBytes_ = 0;
        const auto space = line.find(' ');
        transfer->answerStatus_ =
            space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        auto& [name, value] = headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        if (transfer->answerStatus_ / 100 == 3 && !transfer->followsRedirect(name, value)) {
            transfer->redirectRefused_ = true;
            return 0; // stops the transfer
        }
    }
    return bytes;
}

// libcurl was told, for the request's own address, where a redirect may lead (setUp()); that list holds for
// every hop, so a hop reached over https by a redirect from http would be free to go back to http. Each hop
// after the first is held here to the rule for its own address.
bool CurlTransfer::followsRedirect(std::string_view name, std::string_view location) const {
    if (name.size() != 8 || !std::equal(name.begin(), name.end(), "location", [](char c, char want) {
            return std::tolower(static_cast<unsigned char>(c)) == want;
        }))
        return true;
    long redirects = 0;
    char* hop = nullptr;
    if (curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK || redirects == 0)
        return true;
    if (curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &hop) != CURLE_OK || !hop)
        return false;
    return allowsRedirect(hop, location);
}

std::size_t CurlTransfer::onRead(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t read = std::fread(data, size, count, transfer->bodyFile_);
    if (read == 0 && std::ferror(transfer->bodyFile_))
        return CURL_READFUNC_ABORT;
    return read;
}

int CurlTransfer::onSeek(void* self, std::int64_t offset, int origin) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    return fseeko(transfer->bodyFile_, static_cast<off_t>(offset), origin) == 0 ? CURL_SEEKFUNC_OK
                                                                                : CURL_SEEKFUNC_CANTSEEK;
}

std::size_t CurlTransfer::onReadRange(char* data, std::size_t size, std::size_t count, void* arg) {
    auto* source = static_cast<RangeSource*>(arg);
    const std::uint64_t left = source->length - source->position;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, size * count));
    if (want == 0)
        return 0;
    const ssize_t n = source->file.readAt(data, want, source->offset + source->position);
    // A file that shrank while it was sent would end the part short of its announced length.
    if (n <= 0) {
        source->failed = true;
        return CURL_READFUNC_ABORT;
    }
    source->position += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

int CurlTransfer::onSeekRange(void* arg, std::int64_t offset, int origin) {
    auto* source = static_cast<RangeSource*>(arg);
    // libcurl rewinds a part (to send it again after a redirect or on a fresh connection) from its start.
    if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > source->length)
        return CURL_SEEKFUNC_CANTSEEK;
    source->position = static_cast<std::uint64_t>(offset);
    return CURL_SEEKFUNC_OK;
}

int CurlTransfer::onXferInfo(void* self, std::int64_t /*dlTotal*/, std::int64_t dlNow, std::int64_t ulTotal,
                             std::int64_t ulNow) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    if (transfer->abort_ && transfer->abort_->load())
        return 1;
    const auto now = Clock::now();
    if (dlNow + ulNow != transfer->movedBytes_) {
        transfer->movedBytes_ = dlNow + ulNow;
        transfer->lastActivity_ = now;
    } else if (transfer->isIdleExpired(now)) {
        transfer->idleTimedOut_ = true;
        return 1;
    }
    if (transfer->progress_ && ulTotal > 0 && ulNow != transfer->reportedSent_) {
        transfer->reportedSent_ = ulNow;
        transfer->progress_(ulNow, ulTotal);
    }
    return 0;
}

} // namespace platform
