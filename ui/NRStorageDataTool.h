#pragma once

#include "platform/core/Json.h"

#include <string>

// Keeps a dictionary as a property-list file in the Documents folder, by file name.
class NRStorageDataTool {
public:
    // Writes the dictionary to Documents/fileName atomically, replacing any file of that name. When it
    // cannot be written the previous file stays as it was. Returns whether it was written.
    static bool storageDataWithDict(const platform::Json& dict, const std::string& fileName);
};
