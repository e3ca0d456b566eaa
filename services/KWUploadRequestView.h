#pragma once

#include "platform/ui/View.h"
#include "services/KWChunkedUploader.h"
#include "services/KWFileEntity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Context;
class FormRequest;
} // namespace platform

class KWUploadProgressView;
class KWUploadRequestView;

// The calling screen. The uploader never sends it; screens read the entities' keys after start().
class KWUploadRequestViewDelegate {
public:
    virtual ~KWUploadRequestViewDelegate() = default;
    virtual void uploadView(KWUploadRequestView& view, const std::shared_ptr<void>& index, float process) = 0;
};

// Sends a list of files to the chunked file service (setting "fileServiceBase") through KWChunkedUploader
// and leaves in every entity the key under which the service keeps it, or "" when that file failed (the
// service refused it, it could not be read, or a step failed six times).
//
// The view covers the calling screen and swallows its touches while it is shown; its round overlay shows
// the percentage of the current file and the number of the file.
//
// Thread rules: make it, set its files and remove it on the main thread; it reads the upload's settings and
// the app's clock when it is made. start() blocks: run it on a global queue, never on the main thread; it
// does not reach the current app from there, and every overlay change is posted to the main queue of the
// app the view was made in.
class KWUploadRequestView : public platform::View {
public:
    static constexpr std::uint64_t kBlockSize = KWChunkedUploader::kBlockSize;
    static constexpr int kMaxRetries = KWChunkedUploader::kMaxRetries;
    static constexpr double kBlockTimeOutSeconds = KWChunkedUploader::kBlockTimeOutSeconds;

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

    // Digests and block reads (KWChunkedUploader's).
    static std::string md5(std::string_view text) { return KWChunkedUploader::md5(text); }
    static std::string getMD5SelfData(std::string_view data) { return KWChunkedUploader::getMD5SelfData(data); }
    static std::optional<std::string> getFileMD5WithPath(const std::string& path) {
        return KWChunkedUploader::getFileMD5WithPath(path);
    }
    static std::optional<std::string> MD5FromPath(const std::string& path, std::uint64_t offset, std::uint32_t length) {
        return KWChunkedUploader::MD5FromPath(path, offset, length);
    }
    using BlockRange = KWChunkedUploader::BlockRange;
    static std::int32_t blockCountFor(std::uint64_t fileSize, std::uint64_t blockSize = kBlockSize) {
        return KWChunkedUploader::blockCountFor(fileSize, blockSize);
    }
    static BlockRange blockRange(std::int32_t index, std::uint64_t fileSize, std::uint64_t blockSize = kBlockSize) {
        return KWChunkedUploader::blockRange(index, fileSize, blockSize);
    }

private:
    friend class KWUploadRequestViewTestApi;

    // Runs a task on the main queue of the app the view was made in (from any thread).
    void postToMain(std::function<void(KWUploadRequestView&)> task);
    void postCount(std::size_t number, std::size_t total);
    void postProgress(float progress);

    std::vector<std::shared_ptr<KWFileEntity>> fileArray_;
    std::weak_ptr<KWUploadProgressView> progressView_;
    std::weak_ptr<KWUploadRequestViewDelegate> delegate_;

    // Read on the main thread when the view is made.
    KWChunkedUploader::Settings settings_;
    std::weak_ptr<platform::Context> app_;
    // Sees every request before it is sent (tests).
    std::function<void(const platform::FormRequest&)> requestObserver_;
    // Hears every progress value the overlay is given, on the main queue (tests).
    std::function<void(float)> progressObserver_;
};
