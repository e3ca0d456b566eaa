#pragma once

#include <filesystem>
#include <string>

// Files the media screens write into the Documents folder, named by the time to the second
// ("yyyyMMddHHmmss"): two files made in the same second would get the same name, so a name already taken
// gets "-1", "-2", ... before its extension and no file is ever overwritten.
class KWMediaFiles {
public:
    // The time text of now on the app's clock, local time.
    static std::string timeText();
    // Documents/<stem>.<extension>, or the first free Documents/<stem>-<n>.<extension>; the folder is made.
    static std::filesystem::path freePath(const std::string& stem, const std::string& extension);
    // The same in any folder.
    static std::filesystem::path freePathIn(const std::filesystem::path& folder, const std::string& stem,
                                            const std::string& extension);
};
