#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>

// Writes and reads a value as a property-list file in the Documents folder (ArchivePath).
class ArchiveAccessFile {
public:
    // Writes the value to the file of that name atomically, replacing the whole file; when it cannot be
    // written the previous file stays as it was. Returns whether it was written.
    static bool ArchiveSuccessData(const platform::Json& object, const std::string& fileName);
    // The value read back from the file of that name, when a file exists there and could be deleted (its
    // folder is writable); nothing when not, or when the file is not a property list.
    static std::optional<platform::Json> UnarchivedArraySuccessFileName(const std::string& fileName);
};
