#pragma once

#include <filesystem>
#include <string>

// Where the feed keeps its archive files.
class ArchivePath {
public:
    // The full path of a file name in the application's Documents folder. (A member cannot carry the
    // class's own name in C++, hence the lower-case first letter.)
    static std::filesystem::path archivePath(const std::string& fileName);
};
