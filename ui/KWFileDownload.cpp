#include "ui/KWFileDownload.h"

#include "platform/core/Log.h"
#include "platform/core/WritableFile.h"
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
    // Through the part file, never through a link planted at either name.
    if (!WritableFile::save(file, request.responseData())) {
        log("could not keep {}", file.string());
        return false;
    }
    return true;
}
