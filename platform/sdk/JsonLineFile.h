#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace platform {

// An append-only file of JSON values, one per line (the SDK stand-ins' outboxes and the analytics log),
// so the app binary leaves a trace a person can read. A line is written whole or not at all; a write that
// fails is dropped silently. Thread-safe.
class JsonLineFile {
public:
    explicit JsonLineFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

    // Appends one line; false when it could not be written. Invalid UTF-8 in texts is replaced, never thrown.
    bool append(const Json& value);
    // Every line that parses, in order.
    std::vector<Json> read() const;

private:
    std::filesystem::path file_;
    mutable std::mutex mutex_;
};

} // namespace platform
