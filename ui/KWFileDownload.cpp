#include "ui/KWFileDownload.h"

#include "platform/core/Log.h"
#include "platform/http/FormRequest.h"

#include <algorithm>
#include <cctype>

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
    request->setDownloadDestination(file, true);
    request->onFinished = [done](FormRequest& finished) {
        const int status = finished.responseStatusCode();
        const bool kept = status >= 200 && status <= 299;
        if (!kept)
            log("download of {} answered {}: not kept", finished.url(), status);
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
