#include "circle/ArchiveAccessFile.h"

#include "circle/ArchivePath.h"
#include "platform/core/PlistFile.h"
#include "ui/NRStorageDataTool.h"

#include <system_error>

#include <unistd.h>

bool ArchiveAccessFile::ArchiveSuccessData(const platform::Json& object, const std::string& fileName) {
    // The same atomic write into Documents as the stored dictionaries.
    return NRStorageDataTool::storageDataWithDict(object, fileName);
}

std::optional<platform::Json> ArchiveAccessFile::UnarchivedArraySuccessFileName(const std::string& fileName) {
    const auto path = ArchivePath::archivePath(fileName);
    std::error_code ec;
    // Only a file: reading a folder would throw from the stream rather than read as nothing.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    // A file can be deleted when its folder may be written and searched.
    if (::access(path.parent_path().c_str(), W_OK | X_OK) != 0)
        return std::nullopt;
    return platform::PlistFile(path).read();
}
