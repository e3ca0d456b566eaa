#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The configuration: server addresses, the app's ids with the messaging apps, the analytics key, the
// upload signing key and the stand-ins' inputs. Read from a JSON file: the defaults in assets/config.json,
// then the file given by --config or $HARBOR_QUILL_CONFIG laid over them key by key. No key or password
// lives in the code. Values are never logged.
//
// Known keys: "mainApiBase", "uploadApiBase", "fileServiceBase", "cloudDiskBase", "avatarBase",
// "wechatAppId", "qqAppId", "analyticsKey", "uploadSigningKey", "bundleIdentifier", "bundleVersion"
// (the information dictionary's format version, which the version check sends), "bundleShortVersion" (the
// version the user is shown), "audioInput" ({"mode": "tone", ...}: the audio input stand-in), "cameraPhoto",
// "cameraVideo" (files the camera stand-in hands back; "" for none), "camera" ("available" or "none": whether
// the phone has a camera), "network" ("wifi", "cellular" or "none": what the
// reachability stand-in reports), "photoLibrary" ("allowed" or "denied": the person's answer to the app's
// access to the photo library).
//
// The override replaces whole top-level keys ("audioInput" as one value). A file that is missing or not
// a JSON object is skipped with a console line.
class Config {
public:
    Config() = default;
    explicit Config(Json values);
    // Loads the defaults file, then lays the override file (when given) over it.
    static Config load(const std::filesystem::path& defaultsFile, const std::filesystem::path& overrideFile);
    // Why the file cannot serve as settings, "" when it can: it cannot be read, is a folder, is not a JSON
    // object, a known key holds a value of the wrong kind (a text, or an object for "audioInput"), or a
    // setting of a fixed set ("camera", "network", "photoLibrary", the "mode" of "audioInput") holds a value outside
    // it, which names the values it takes. Names neither the file nor a value given.
    static std::string problemWith(const std::filesystem::path& file);
    // Where assets/config.json is: $HARBOR_QUILL_ASSETS, else the source tree's assets folder.
    static std::filesystem::path assetsDir();

    std::string string(std::string_view key) const; // "" when missing
    void set(std::string_view key, Json value);     // for tests: point the app at its fake servers
    const Json& values() const { return values_; }

private:
    Json values_ = Json::object();
};

} // namespace platform
