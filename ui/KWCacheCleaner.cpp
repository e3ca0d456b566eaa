#include "ui/KWCacheCleaner.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "services/SQlite3.h"
#include "ui/KWDocumentsFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

fs::path documents() {
    return platform::Context::current().sandbox().documents();
}

// One spelling of a path, so that a row's path and a listed entry compare equal.
std::string sameSpelling(const fs::path& path) {
    std::error_code error;
    auto canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

} // namespace

double KWCacheCleaner::byteCount() {
    // Summed as single-precision numbers, as the row has always counted.
    float sum = 0;
    std::error_code error;
    for (fs::directory_iterator it(documents(), error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        const auto size = fs::is_regular_file(it->symlink_status(sizeError)) ? fs::file_size(it->path(), sizeError) : 0;
        if (!sizeError)
            sum += float(size);
    }
    return sum;
}

std::string KWCacheCleaner::sizeText() {
    return fmt::format("{:.2f}", float(byteCount() / (1024.0 * 1024.0)));
}

std::optional<int> KWCacheCleaner::clear() {
    auto store = SQlite3::defaultDBManager();
    const auto rows = store ? store->localFiles() : std::nullopt;
    if (!rows) {
        platform::log("Clearing the cache removed nothing: the recordings not yet uploaded cannot be listed");
        return std::nullopt;
    }
    std::set<std::string> kept, filed;
    for (const auto& file : rows->unfiled)
        kept.insert(sameSpelling(file));
    for (const auto& file : rows->filed)
        filed.insert(sameSpelling(file));

    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::directory_iterator it(documents(), error), end; !error && it != end; it.increment(error)) {
        const auto extension = it->path().extension().string();
        if (extension != ".png" && extension != ".mp3" && extension != ".mp4")
            continue;
        const std::string spelling = sameSpelling(it->path());
        if (!kept.contains(spelling) && (extension != ".mp3" || filed.contains(spelling)))
            doomed.push_back(it->path());
    }
    int removed = 0;
    for (const auto& path : doomed)
        removed += KWDocumentsFile::removeIfOwned(path) ? 1 : 0;
    return removed;
}
