#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"
#include "services/KWFileEntity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Context;
}

// The chunked file service's protocol for a list of files. For each file it asks whether a file of the same
// MD5 is stored already ("/Upload/ExistFile"); if not it opens an upload ("/block/init"), sends the file in
// blocks ("/block/bput") and has the service merge them ("/block/mkfile"), and leaves in the entity the key
// under which the service keeps it, or "" when that file failed. Every policy is signed with the signing key,
// which is never logged. Each step is tried at most six times (the first try and five retries); a reply
// whose "Status" is 0 is the service's refusal and counts as a failed try. A file that cannot be read, or is
// not a regular file, fails at once and sends nothing.
//
// Thread rules: make it with settings read on the main thread (Settings::ofApp), then run upload() on any
// one thread; it blocks that thread and never reaches the current app: the time comes from the clock in its
// settings, and what it has to tell goes to its closures, on the uploading thread. A file's blocks go
// straight from the file (none is held in memory) and the next block is hashed on a helper thread while one
// is sent.
class KWChunkedUploader {
public:
    static constexpr std::uint64_t kBlockSize = 10485760;
    static constexpr int kMaxRetries = 5;
    static constexpr double kBlockTimeOutSeconds = 600;

    // Everything the protocol reads from the app, read once, on the main thread.
    struct Settings {
        std::string serviceBase; // scheme and host, no trailing slash
        std::string signingKey;
        double requestTimeOutSeconds = platform::FormRequest::kDefaultTimeOutSeconds; // the exist check and init
        double blockTimeOutSeconds = kBlockTimeOutSeconds;                            // a block and the merge
        std::shared_ptr<const platform::Clock> clock;                                 // the times in policies and forms
        std::uint64_t blockSize = kBlockSize;

        // The settings "fileServiceBase" and "uploadSigningKey" and the clock of that app.
        static Settings ofApp(const platform::Context& app);
    };

    explicit KWChunkedUploader(Settings settings);
    ~KWChunkedUploader();
    KWChunkedUploader(const KWChunkedUploader&) = delete;
    KWChunkedUploader& operator=(const KWChunkedUploader&) = delete;

    const Settings& settings() const { return settings_; }

    // Uploads every entity in turn and returns when each is stored or given up.
    void upload(const std::vector<std::shared_ptr<KWFileEntity>>& files);

    // A file reached init (whatever its outcome): its number from 1, and the number of files.
    std::function<void(std::size_t number, std::size_t total)> onFileOpened;
    // The current file's progress, 0 to 1 (a little over 1 once a block's form fields count in).
    std::function<void(float progress)> onProgress;
    // Sees every request just before it is sent.
    std::function<void(const platform::FormRequest&)> onRequest;

    // Digests and block reads.
    static std::string md5(std::string_view text);
    static std::string getMD5SelfData(std::string_view data);
    // The MD5 of a regular file read as a stream; nullopt when it cannot be opened or read.
    static std::optional<std::string> getFileMD5WithPath(const std::string& path);
    // The bytes of a regular file from `offset`, at most `length` of them; nullopt when it cannot be read.
    static std::optional<std::string> MD5FromPath(const std::string& path, std::uint64_t offset, std::uint32_t length);

    // Block arithmetic, in 64 bits: files of 4 GiB and more are cut correctly.
    struct BlockRange {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    static std::int32_t blockCountFor(std::uint64_t fileSize, std::uint64_t blockSize = kBlockSize);
    static BlockRange blockRange(std::int32_t index, std::uint64_t fileSize, std::uint64_t blockSize = kBlockSize);

private:
    friend class KWChunkedUploaderTestApi;

    enum class Existence { Stored, Needed, Failed };

    Existence checkFile(KWFileEntity& entity);
    bool initFile(KWFileEntity& entity);
    bool uploadFile(KWFileEntity& entity, std::int32_t blockIndex);
    bool combineFile(KWFileEntity& entity);

    // Works out the whole-file digest (fileMd5_) and, for a file, its size; false when it cannot be read.
    bool digest(KWFileEntity& entity);
    // Runs a step until it succeeds or has failed kMaxRetries + 1 times.
    bool withRetries(const std::function<bool()>& attempt);
    // Sends a request and returns the reply read as a JSON object (an object with no members when it is not
    // JSON); nullopt on a transport failure.
    std::optional<platform::Json> send(const std::shared_ptr<platform::FormRequest>& request);
    // A reply of init, a block or the merge that carries out the step: it has "Status", and "Status" is not
    // the service's refusal 0 (the number or the text "0").
    static bool accepted(const platform::Json& reply, const platform::FormRequest& request);
    void sign(platform::FormRequest& request, const platform::Json& policy) const;
    // "%.f" of the milliseconds since 1970 on the settings' clock.
    std::string nowTime() const;
    // The whole size of the entity's bytes: its data's length, or the file system's size of its file.
    static std::uint64_t wholeSize(const KWFileEntity& entity);
    void tellProgress(float progress) const;

    const Settings settings_;

    // State of the upload.
    std::string fileMd5_;
    std::string save_token_;
    std::string blockUrl_;
    int failNum_ = 0;
    bool fail_ = false;
    // The digest of a file's next block, worked out on another thread while the current block is sent.
    std::int32_t nextHashIndex_ = -1;
    std::future<std::optional<std::string>> nextHash_;
};
