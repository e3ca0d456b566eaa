#pragma once

#include "platform/core/Json.h"
#include "platform/ui/View.h"
#include "services/KWFileEntity.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FormRequest;
}

class KWUploadProgressView;
class KWUploadRequestView;

// The calling screen. The uploader never sends it; screens read the entities' keys after start().
class KWUploadRequestViewDelegate {
  public:
    virtual ~KWUploadRequestViewDelegate() = default;
    virtual void uploadView(KWUploadRequestView& view, const std::shared_ptr<void>& index, float process) = 0;
};

// Sends a list of files to the chunked file service (setting "fileServiceBase") and leaves in every entity
// the key under which the service keeps it, or "" when that file failed. For each file it asks whether a
// file of the same MD5 is stored already; if not it opens an upload ("/block/init"), sends the file in
// blocks of 10 MiB ("/block/bput") and has the service merge them ("/block/mkfile"). Every policy is signed
// with the setting "uploadSigningKey", which is never logged. Each step is tried at most six times (the
// first try and five retries); a file that cannot be read fails at once and sends nothing.
//
// The view covers the calling screen and swallows its touches while it is shown; its round overlay shows
// the percentage of the current file and the number of the file.
//
// Thread rules: make it, set its files and remove it on the main thread. start() blocks: run it on a
// global queue, never on the main thread. A file's blocks go straight from the file (none is held in
// memory) and the next block is hashed on a helper thread while one is sent; requests go synchronously
// from the calling thread, and every overlay change is posted to the main queue.
class KWUploadRequestView : public platform::View {
  public:
    static constexpr std::uint64_t kBlockSize = 10485760;
    static constexpr int kMaxRetries = 5;
    static constexpr double kBlockTimeOutSeconds = 600;

    // The view over the frame, with its overlay showing progress 0.
    static std::shared_ptr<KWUploadRequestView> initWithFrame(const platform::Rect& frame);
    explicit KWUploadRequestView(const platform::Rect& frame);
    ~KWUploadRequestView() override;
    std::string className() const override { return "KWUploadRequestView"; }
    bool blocksTouchesBeneath() const override { return !isHidden(); }

    const std::vector<std::shared_ptr<KWFileEntity>>& fileArray() const { return fileArray_; }
    // Takes the entities, in sending order, and shows "1/n" on the overlay.
    void setFileArray(std::vector<std::shared_ptr<KWFileEntity>> files);
    // The overlay: 160 x 160 points, centred, a green circle; made again when it was removed.
    std::shared_ptr<KWUploadProgressView> progressView();
    std::shared_ptr<KWUploadRequestViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KWUploadRequestViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Uploads every entity in turn and returns when each is stored or given up.
    void start();

    // Digests and block reads.
    static std::string md5(std::string_view text);
    static std::string getMD5SelfData(std::string_view data);
    // The MD5 of a file read as a stream; nullopt when it cannot be opened or read.
    static std::optional<std::string> getFileMD5WithPath(const std::string& path);
    // The bytes of the file from `offset`, at most `length` of them; nullopt when it cannot be read.
    static std::optional<std::string> MD5FromPath(const std::string& path, std::uint64_t offset, std::uint32_t length);

    // Block arithmetic, in 64 bits: files of 4 GiB and more are cut correctly.
    struct BlockRange {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    static std::int32_t blockCountFor(std::uint64_t fileSize, std::uint64_t blockSize = kBlockSize);
    static BlockRange blockRange(std::int32_t index, std::uint64_t fileSize, std::uint64_t blockSize = kBlockSize);

  private:
    friend class KWUploadRequestViewTestApi;

    enum class Existence { Stored, Needed, Failed };

    Existence checkFile(KWFileEntity& entity);
    bool initFile(KWFileEntity& entity);
    bool uploadFile(KWFileEntity& entity, std::int32_t blockIndex);
    bool combineFile(KWFileEntity& entity);

    // Works out the whole-file digest (fileMd5_) and, for a file, its size; false when it cannot be read.
    bool digest(KWFileEntity& entity);
    // Runs a step until it succeeds or has failed kMaxRetries + 1 times.
    bool withRetries(const std::function<bool()>& attempt);
    // Sends a signed request and returns the reply read as a JSON object (an object with no members when
    // it is not JSON); nullopt on a transport failure.
    std::optional<platform::Json> send(const std::shared_ptr<platform::FormRequest>& request);
    void sign(platform::FormRequest& request, const platform::Json& policy) const;
    // "%.f" of the milliseconds since 1970.
    static std::string nowTime();
    // The whole size of the entity's bytes: its data's length, or the file system's size of its file.
    static std::uint64_t wholeSize(const KWFileEntity& entity);
    void postCount(std::size_t number, std::size_t total);
    void postProgress(float progress);

    std::vector<std::shared_ptr<KWFileEntity>> fileArray_;
    std::weak_ptr<KWUploadProgressView> progressView_;
    std::weak_ptr<KWUploadRequestViewDelegate> delegate_;

    // State of the upload thread.
    std::shared_ptr<KWFileEntity> currentFile_;
    std::string fileMd5_;
    std::string save_token_;
    std::string blockUrl_;
    std::int32_t blockIndex_ = 0;
    std::int64_t totalBytes_ = 0;
    std::int64_t sendBytes_ = 0;
    std::int64_t currentBytes_ = 0;
    int failNum_ = 0;
    bool fail_ = false;
    std::string serviceBase_;
    std::string signingKey_;
    std::uint64_t blockSize_ = kBlockSize;
    // The digest of a file's next block, worked out on another thread while the current block is sent.
    std::int32_t nextHashIndex_ = -1;
    std::future<std::optional<std::string>> nextHash_;
    // Sees every request before it is sent (tests).
    std::function<void(const platform::FormRequest&)> requestObserver_;
    // Hears every progress value the overlay is given, on the main queue (tests).
    std::function<void(float)> progressObserver_;
};
