#pragma once

#include "platform/http/FormRequest.h"

#include <memory>
#include <string>

// The hand-in of a student's uploaded answer files: "SetUserTaskFileKey" on the upload API with "U" (the
// stored answer key "taskId"), "files" (the compact JSON list of the stored files) and a lower-case "sign"
// "1"; no "UserID". Without a stored answer key the screens differ: the album picker sends no "U" at all,
// the recording player and the answer preview send it empty.
// Thread rules: main thread only (it reads the settings).
class KWAnswerHandIn {
public:
    static constexpr const char* kEndpoint = "SetUserTaskFileKey";
    enum class MissingKey { LeftOut, SentEmpty };

    // The request, not yet started; `timeOut` 0 keeps the client's default.
    static std::shared_ptr<platform::FormRequest> request(const std::string& files, MissingKey missing,
                                                          double timeOut = 0);
};
