#include "ui/KWFileDownload.h"

#include "platform/core/Log.h"
#include "platform/http/FormRequest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

using namespace platform;

bool KWFileDownload::isRemote(const std::string& address) {
    std::string scheme = address.substr(0, std::min<std::size_t>(address.size(), 8));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme.starts_with("http://") || scheme.starts_with("https://");
}

std::shared_ptr<FormRequest> KWFileDownload::make(const std::string& url, const std::filesystem::path& file,
                                                  std::function<void(bool kept)> done) {
    auto request = FormRequest::create(url);
    request->setRequestMethod("GET");
    request->onFinished = [file, done](FormRequest& finished) {
        const bool kept = keep(finished, file);
        if (done)
            done(kept);
    };
    request->onFailed = [done](FormRequest& failed) {
        log("download of {} failed: {}", failed.url(), failed.error());
        if (done)
            done(false);
    };
    return request;
}

bool KWFileDownload::keep(const FormRequest& request, const std::filesystem::path& file) {
    const int status = request.responseStatusCode();
    if (status < 200 || status > 299) {
        log("download of {} answered {}: not kept", request.url(), status);
        return false;
    }
    const auto partial = std::filesystem::path(file).concat(kPartSuffix);
    const std::string& data = request.responseData();
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        written = bool(out.flush());
    }
    std::error_code error;
    if (written)
        std::filesystem::rename(partial, file, error);
    if (!written || error) {
        log("could not keep {}: {}", file.string(), error ? error.message() : "write failed");
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}
