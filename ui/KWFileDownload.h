#pragma once

#include "platform/core/WritableFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class FormRequest;
}

// Fetching a server file into a local one, as the players and the attachment preview keep their copies:
// only an answer with a 2xx status is kept, written beside the file under a temporary name and then renamed
// into place, so that an error page is never kept as the file and no reader ever sees half a file.
//
// Thread rules: main thread only, like the requests it makes.
class KWFileDownload {
public:
    static constexpr const char* kPartSuffix = platform::WritableFile::kPartSuffix;

    // Whether the address is a server's (http or https, in any case).
    static bool isRemote(const std::string& address);
    // A GET of `url` (not started: the caller starts it in its screen's scope) that keeps the answer at
    // `file` and then calls `done` with whether it did; a failed request calls it with false too.
    static std::shared_ptr<platform::FormRequest> make(const std::string& url, const std::filesystem::path& file,
                                                       std::function<void(bool kept)> done);
    // Keeps the answer of a finished request at `file` when its status is 2xx; false otherwise, or when the
    // file could not be written (nothing is then left behind).
    static bool keep(const platform::FormRequest& request, const std::filesystem::path& file);
};
