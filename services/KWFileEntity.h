#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

// One file to go through the chunked file service (KWUploadRequestView): where its bytes come from (a
// local file, or bytes held in memory), its name, size and extension, and, once the upload is over, the
// key under which the service keeps it ("" when the upload failed).
//
// Bytes are never loaded as a whole: an entity made from a path is read by the uploader block by block.
//
// Thread rules: an entity is handed to one uploader at a time; the caller reads it again only after
// KWUploadRequestView::start() has returned.
class KWFileEntity {
public:
    KWFileEntity() = default;

    // An entity for a local file, given as a path or a "file://" URL, named after the file's last path
    // component, with the size the file system reports (0 when it cannot be read). Any other URL is not
    // fetched: its entity has no readable file and fails at upload with an empty key.
    static std::shared_ptr<KWFileEntity> initFile(const std::string& pathOrUrl);
    // An entity for a local file; nothing is read: the size stays 0 until the uploader looks at the file
    // and the entity has no name of its own (filename() makes a time name at each call).
    static std::shared_ptr<KWFileEntity> initWithPath(const std::string& path);
    // An entity holding a picture as JPEG at quality 0.75, named by the local time
    // ("yyyyMMddHHmmssSSSSSS", a random number below 1000, ".jpg"), with that name as its path too; nothing
    // is written to disk. A null picture gives an empty entity; one that cannot be encoded holds no bytes.
    static std::shared_ptr<KWFileEntity> initFileWithImage(const std::shared_ptr<platform::Image>& image);

    // The stored name, or, when it is empty, a fresh time name at each call.
    std::string filename() const;
    void setFilename(std::string name) { filename_ = std::move(name); }
    const std::string& filepath() const { return filepath_; }
    void setFilepath(std::string path) { filepath_ = std::move(path); }
    // The bytes, when the entity holds them in memory; setting them also sets fileSize.
    const std::optional<std::string>& fileData() const { return fileData_; }
    void setFileData(std::optional<std::string> data);
    std::int64_t fileSize() const { return fileSize_; }
    void setFileSize(std::int64_t size) { fileSize_ = size; }
    // Extension without the dot ("jpg", "png", "mp3", "mp4"); the uploader announces "png" as "jpg".
    const std::string& fileType() const { return fileType_; }
    void setFileType(std::string type) { fileType_ = std::move(type); }
    std::int32_t blockCount() const { return blockCount_; }
    void setBlockCount(std::int32_t count) { blockCount_ = count; }
    const std::string& fileKey() const { return fileKey_; }
    void setFileKey(std::string key) { fileKey_ = std::move(key); }

    // A time name: the milliseconds since 1970 on the app's clock ("%.f") and a random number below 1024
    // as four digits ("%04d"); read and drawn anew at each call.
    std::string nowTime() const;
    static std::string timeName();

    // What a caller reports for one stored file beside its key, size and extension.
    struct FilesMember {
        std::string filename;
        std::string filetype;
    };
    // The "files" attachment list as compact JSON text: one object {"filename", "filekey", "filesize",
    // "fileextension", "filetype"} per stored entity, in order; entities whose upload failed (empty key)
    // and empty slots are left out. `describe` gives the caller's name and type code for each entity.
    static std::string filesList(const std::vector<std::shared_ptr<KWFileEntity>>& entities,
                                 const std::function<FilesMember(const KWFileEntity&)>& describe);
    // The type code of an attachment by extension: "png" or "jpg" "21", "mp3" "22", anything else "23".
    static std::string fileTypeCode(const std::string& extension);

    // The local path a path or "file://" URL text names; nullopt for any other URL.
    static std::optional<std::string> localPath(const std::string& pathOrUrl);

private:
    std::string filename_;
    std::string filepath_;
    std::optional<std::string> fileData_;
    std::int64_t fileSize_ = 0;
    std::string fileType_;
    std::int32_t blockCount_ = 0;
    std::string fileKey_;
};
