#include "ui/KWCacheCleaner.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "services/SQlite3.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWRecordingName.h"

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

// The name of the file directly inside Documents that a row's path names, or "" when it names none. A row
// names a file of this home, or of the home it was written under: a phone moves an app's home when the app
// is updated or restored, and the rows keep the old path. Only a plain name is taken, and only entries of
// this home's Documents are ever compared with it, so no row reaches outside the home.
std::string nameInDocuments(const std::string& file, const fs::path& documentsSpelling) {
    // A relative path names no file of any home (resolved, it would depend on the working folder).
    if (!fs::path(file).is_absolute())
        return {};
    const fs::path spelled(sameSpelling(file));
    const fs::path normal = fs::path(file).lexically_normal();
    fs::path name;
    if (spelled.parent_path() == documentsSpelling)
        name = spelled.filename();
    else if (normal.parent_path().filename() == "Documents")
        name = normal.filename();
    return name == "." || name == ".." ? std::string() : name.string();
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
    const auto ownDocuments = KWDocumentsFile::ownDocuments();
    if (!ownDocuments) {
        platform::log("Clearing the cache removed nothing: Documents is not a folder of the home");
        return std::nullopt;
    }
    auto store = SQlite3::defaultDBManager();
    const auto rows = store ? store->localFiles() : std::nullopt;
    if (!rows) {
        platform::log("Clearing the cache removed nothing: the recordings not yet uploaded cannot be listed");
        return std::nullopt;
    }
    // Every file a resource not yet filed points to stays, and so does every recording: an MP3 any row
    // names, filed or not, or one of the recorder's naming. Any other MP3 is a download (an answer, an
    // attachment) and goes with the pictures and videos.
    // By their names in Documents, the only folder cleared.
    const fs::path& folder = *ownDocuments;
    std::set<std::string> unfiled, named;
    for (const auto& file : rows->unfiled)
        unfiled.insert(nameInDocuments(file, folder));
    named = unfiled;
    for (const auto& file : rows->filed)
        named.insert(nameInDocuments(file, folder));

    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto extension = it->path().extension().string();
        if (extension != ".png" && extension != ".mp3" && extension != ".mp4")
            continue;
        const std::string name = it->path().filename().string();
        const bool recording = extension == ".mp3" && (named.contains(name) || KWRecordingName::isRecordingName(name));
        if (!unfiled.contains(name) && !recording)
            doomed.push_back(it->path());
    }
    int removed = 0;
    for (const auto& path : doomed)
        removed += KWDocumentsFile::removeIfOwned(path) ? 1 : 0;
    return removed;
}
