#pragma once

#include <filesystem>
#include <string>

// Names for files the app writes from a time stamp ("20261214093001-0.jpg"): two saves in the same second
// must never write over each other's file.
class KWUniqueFile {
public:
    // "<stem><extension>" in `folder` when no file has that name, else "<stem>-2<extension>", "-3", ...
    // The file is created empty and exclusively, so no other writer (thread or process) can take the name
    // before the caller writes it. Empty when the folder cannot be made or written.
    static std::filesystem::path claim(const std::filesystem::path& folder, const std::string& stem,
                                       const std::string& extension);
};
