#pragma once

#include "platform/http/FormRequest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Fetching a server file into a local one, as the players and the attachment preview keep their copies:
// the bytes stream to the file's ".part" beside it as they arrive (never held in memory, up to the download
// limit, FormRequest::kMaxDownloadBytes), which is renamed into place once complete; only an answer with a
// 2xx status is kept, so an error page is never kept as the file and no reader ever sees half a file.
//
// Thread rules: main thread only, like the requests it makes.
class KWFileDownload {
public:
    static constexpr const char* kPartSuffix = platform::FormRequest::kDownloadPartSuffix;

    // Whether the address is a server's (http or https, in any case).
    static bool isRemote(const std::string& address);
    // A GET of `url` (not started: the caller starts it in its screen's scope) that keeps the answer at
    // `file` and then calls `done` with whether it did; a failed request calls it with false too, and leaves
    // nothing behind.
    static std::shared_ptr<platform::FormRequest> make(const std::string& url, const std::filesystem::path& file,
                                                       std::function<void(bool kept)> done);
};
