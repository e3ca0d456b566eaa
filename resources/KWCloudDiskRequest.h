#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// One file for the cloud-disk upload handler "muploadv2.ashx": a POST whose query names the owner, the
// file's type, size and name and the textbook unit, and whose body is the file, streamed from disk.
//
// Each query value is percent-escaped on its own, so a name holding "&", "=" or "#" stays one value
// (plain values read as they always have). A file that is not there (or not a regular file) makes no
// request. The time-out is the HTTP client's inactivity limit: a long upload that keeps moving never
// times out.
//
// The reply is a JSON object: "state" "1" and a non-empty "id" (with its "url") is an accepted file;
// anything else is a refusal, whose "msg" says why.
//
// Thread rules: main thread only, like the requests it makes.
class KWCloudDiskRequest {
public:
    static constexpr const char* kEndpoint = "muploadv2.ashx";
    static constexpr const char* kRecordingType = ".mp3";
    static constexpr const char* kVideoType = ".mp4";
    static constexpr const char* kPictureType = ".jpg";

    struct Accepted {
        std::string id;
        std::string url;
    };

    // The handler's address for the file: the configured "cloudDiskBase", the endpoint, then the query
    // "U", "type", an empty field, "Size", "Name", "flag" "1" and "aid", in that order.
    static std::string address(const std::string& account, const std::string& type, long long size,
                               const std::string& name, const std::string& unitCode);

    // The request for the file, or nothing when there is no such file. `timeOut` 0 keeps the client's.
    // The caller sets its tag, handlers or delegate and starts it.
    static std::shared_ptr<platform::FormRequest> upload(const std::filesystem::path& file, const std::string& type,
                                                         const std::string& unitCode, double timeOut);

    // The accepted file of a finished request, or nothing for a refusal or a reply that cannot be read.
    static std::optional<Accepted> accepted(const platform::FormRequest& request);
    // What to say of a file not accepted: the server's word on a refusal ("msg"), "" when it gave none or
    // the reply cannot be read; the upload failure text for an "accepted" reply without an id.
    static std::string refusal(const platform::FormRequest& request);
};
