#include "ui/KWDocumentsFile.h"

#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"

#include <array>
#include <system_error>

namespace {

// The path of the address without its query or fragment.
std::string addressPath(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto scheme = path.find("://");
    if (scheme != std::string::npos) {
        const auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    return path;
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

bool KWDocumentsFile::isAppOwnFile(const std::string& name) {
    static constexpr std::array<const char*, 5> kOwn = {"harborQuill.db", "harborQuill.db-journal",
                                                        "harborQuill.db-wal", "harborQuill.db-shm",
                                                        "trendsDictArray.plist"};
    for (const char* own : kOwn)
        if (name == own)
            return true;
    return false;
}

std::string KWDocumentsFile::localNameForUrl(const std::string& url) {
    const std::string path = addressPath(url);
    const std::string last = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (isPlainName(last) && !isAppOwnFile(last))
        return last;
    std::string name = platform::crypto::md5Hex(url);
    const auto dot = last.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        const std::string extension = last.substr(dot + 1);
        if (isPlainName(extension) && extension.find('.') == std::string::npos)
            name += "." + extension;
    }
    return name;
}

std::filesystem::path KWDocumentsFile::localPathForUrl(const std::string& url) {
    return platform::Context::current().sandbox().documents() / localNameForUrl(url);
}

std::optional<std::filesystem::path> KWDocumentsFile::ownDocuments() {
    namespace fs = std::filesystem;
    const auto& sandbox = platform::Context::current().sandbox();
    // The home may be reached through a link (a temporary folder's); Documents itself is not followed.
    std::error_code error;
    const auto documents = fs::weakly_canonical(sandbox.home(), error) / "Documents";
    const auto status = fs::symlink_status(documents, error);
    if (!error && fs::is_directory(status))
        return documents;
    platform::log("{} is {}: nothing in it is removed", sandbox.documents().string(),
                  fs::is_symlink(status) ? "a link, not a folder of the home" : "not a folder");
    return std::nullopt;
}

bool KWDocumentsFile::removeIfOwned(const std::filesystem::path& path) {
    const auto owned = ownDocuments();
    if (!owned)
        return false;
    const auto& documents = *owned;
    std::error_code error;
    // The file itself is not resolved: a link inside Documents is refused below, not followed.
    const auto folder = std::filesystem::weakly_canonical(path.parent_path(), error);
    const auto inside = folder.lexically_relative(documents);
    if (error || inside.empty() || inside.native().starts_with(".."))
        return false;
    const std::string name = path.filename().string();
    if (!isPlainName(name) || isAppOwnFile(name))
        return false;
    const auto target = folder / name;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)))
        return false;
    if (!std::filesystem::remove(target, error) || error) {
        platform::log("could not remove {}: {}", target.string(), error.message());
        return false;
    }
    return true;
}

long long KWDocumentsFile::byteCount(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return -1;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}
