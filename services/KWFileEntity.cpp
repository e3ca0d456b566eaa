/*
 * Builds the file entities that the chunked uploader takes, and turns finished uploads into the
 * attachment list. Three factories each fill an entity differently: initFile keeps a path and the
 * size the disk reports, initWithPath keeps the path alone, and initFileWithImage holds JPEG bytes
 * in memory under a time-based name. setFileData keeps fileSize in step with any bytes held in
 * memory. timeName supplies a name to any entity without one, and filesList reads back only the
 * entities that received a key.
 */
#include "services/KWFileEntity.h"

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Url.h"
#include "platform/media/ImageCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

namespace {

// The size the file system reports for a regular file; 0 when it reports nothing.
std::int64_t entityFileSystemSize(const std::string& path) {
    // sizeOf gives an empty optional when the file cannot be read, so a missing or unreadable file
    // counts as 0 bytes rather than as an error.
    return static_cast<std::int64_t>(platform::RegularFile::sizeOf(path).value_or(0));
}

} // namespace

std::optional<std::string> KWFileEntity::localPath(const std::string& pathOrUrl) {
    constexpr std::string_view fileScheme = "file://";
    if (pathOrUrl.size() >= fileScheme.size() &&
        std::equal(fileScheme.begin(), fileScheme.end(), pathOrUrl.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        std::string rest = pathOrUrl.substr(fileScheme.size());
        if (rest.rfind("localhost/", 0) == 0)
            rest.erase(0, std::string_view("localhost").size());
        if (rest.empty() || rest[0] != '/')
            return std::nullopt; // a file on another host
        return platform::url::percentDecode(rest);
    }
    // Any text holding "://" is treated as a remote address; text without it, including a relative
    // path, is taken as a local path as it stands.
    if (pathOrUrl.find("://") != std::string::npos)
        return std::nullopt; // a remote address: never fetched
    return pathOrUrl;
}

std::shared_ptr<KWFileEntity> KWFileEntity::initFile(const std::string& pathOrUrl) {
    auto entity = std::make_shared<KWFileEntity>();
    entity->filepath_ = pathOrUrl;
    // The bytes stay on disk and are read block by block at upload; the size and name are those the
    // loaded bytes would have had.
    const auto path = localPath(pathOrUrl);
    entity->fileSize_ = path ? entityFileSystemSize(*path) : 0;
    entity->filename_ = std::filesystem::path(path.value_or(pathOrUrl)).filename().string();
    return entity;
}

std::shared_ptr<KWFileEntity> KWFileEntity::initWithPath(const std::string& path) {
    auto entity = std::make_shared<KWFileEntity>();
    entity->filepath_ = path;
    return entity;
}

std::shared_ptr<KWFileEntity> KWFileEntity::initFileWithImage(const std::shared_ptr<platform::Image>& image) {
    auto entity = std::make_shared<KWFileEntity>();
    if (!image)
        return entity;
    constexpr double jpegQuality = 0.75;
    auto jpeg = platform::ImageCodec::jpegData(*image, jpegQuality);
    // An image that fails to encode leaves fileData empty and fileSize 0, yet the entity still
    // gets its name below.
    if (!jpeg.empty())
        entity->setFileData(std::string(jpeg.begin(), jpeg.end()));
    // The engine is seeded once per thread, and the seed is kept for later calls on that thread.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> draw(0, 999);
    // The random suffix is not zero-padded, so it adds one to three digits after the timestamp;
    // the path is the bare name, not a place on disk.
    entity->filename_ =
        platform::DateFormatter::formatNow("yyyyMMddHHmmssSSSSSS") + std::to_string(draw(random)) + ".jpg";
    entity->filepath_ = entity->filename_;
    return entity;
}

std::string KWFileEntity::filename() const {
    // An empty name gives a different value on each call, so a caller that needs a name to stay
    // the same must store it with setFilename.
    return filename_.empty() ? timeName() : filename_;
}

void KWFileEntity::setFileData(std::optional<std::string> data) {
    fileData_ = std::move(data);
    // Clearing the bytes sets the size back to 0; a later setFileSize can still override the size.
    fileSize_ = fileData_ ? static_cast<std::int64_t>(fileData_->size()) : 0;
}

std::string KWFileEntity::nowTime() const {
    return timeName();
}

std::string KWFileEntity::timeName() {
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> draw(0, 1023);
    // The clock's value is multiplied by 1000 and rounded with no decimals; a value of
    // 1700000000.5 and a draw of 42 give "17000000005000042".
    const double milliseconds = platform::Context::current().clock().now() * 1000.0;
    return fmt::format("{:.0f}{:04d}", milliseconds, draw(random));
}

std::string KWFileEntity::fileTypeCode(const std::string& extension) {
    // Only exact lower-case matches count, so "JPG" or "jpeg" fall through to "23".
    if (extension == "png" || extension == "jpg")
        return "21";
    if (extension == "mp3")
        return "22";
    return "23";
}

std::string KWFileEntity::filesList(const std::vector<std::shared_ptr<KWFileEntity>>& entities,
                                    const std::function<FilesMember(const KWFileEntity&)>& describe) {
    platform::Json list = platform::Json::array();
    for (const auto& entity : entities) {
        if (!entity || entity->fileKey().empty())
            continue; // an empty slot, or a file that failed
        // describe is called only for entities that survive the filter, once each and in vector
        // order.
        const FilesMember member = describe(*entity);
        list.push_back({{"filename", member.filename},
                        {"filekey", entity->fileKey()},
                        {"filesize", std::to_string(entity->fileSize())},
                        {"fileextension", entity->fileType()},
                        {"filetype", member.filetype}});
    }
    // Compact output; a name that is not valid UTF-8 is replaced in the text instead of making the
    // dump fail.
    return list.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}
