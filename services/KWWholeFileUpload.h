#pragma once

#include <memory>
#include <string>

namespace platform {
class FormRequest;
} // namespace platform

// The whole-file answer upload of the upload API: "CheckUpload" asks whether the file is on the server
// already, "SetUserTask" stores it. Both send the file itself as the body and describe it in the query:
// "U" (the answer key), "Size" (bytes), "Name" (the file name), for the store "flag" "1", then "Filecode"
// (the MD5 hex of the file's Base64 text) and "Sign" "1".
class KWWholeFileUpload {
public:
    static constexpr const char* kCheckEndpoint = "CheckUpload";
    static constexpr const char* kStoreEndpoint = "SetUserTask";

    // The address of the endpoint with the query for the file (a missing file is sized -1).
    static std::string url(const std::string& endpoint, const std::string& taskKey, const std::string& file);
    // The POST of the file to that address, persistent connections off; not started.
    static std::shared_ptr<platform::FormRequest> request(const std::string& endpoint, const std::string& taskKey,
                                                          const std::string& file);
};
