#include "ui/KWMediaFiles.h"

#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Sandbox.h"
#include "platform/core/WritableFile.h"

#include <system_error>

std::string KWMediaFiles::timeText() {
    return platform::DateFormatter::formatNow("yyyyMMddHHmmss");
}

std::filesystem::path KWMediaFiles::freePath(const std::string& stem, const std::string& extension) {
    return freePathIn(platform::Context::current().sandbox().documents(), stem, extension);
}

std::filesystem::path KWMediaFiles::freePathIn(const std::filesystem::path& folder, const std::string& stem,
                                               const std::string& extension) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path path = folder / (stem + "." + extension);
    // A link there takes the name too, even one that leads nowhere.
    for (int n = 1; platform::RegularFile::isOccupied(path); ++n)
        path = folder / (stem + "-" + std::to_string(n) + "." + extension);
    return path;
}
