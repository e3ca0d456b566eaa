#include "services/KWUploadRequestView.h"

#include "platform/core/Url.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/http/FormRequest.h"
#include "services/KWUploadProgressView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

constexpr double kOverlaySize = 160;

std::uint64_t fileSystemSize(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return 0;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// What a block adds to the file's progress: (p × block length + block offset) / whole size, in floats.
float blockProgress(float sentFraction, std::uint64_t offset, std::uint64_t length, std::uint64_t total) {
    if (total == 0)
        return 1;
    return (sentFraction * static_cast<float>(length) + static_cast<float>(offset)) / static_cast<float>(total);
}

} // namespace

// --- Making the view -----------------------------------------------------------------------------------------

std::shared_ptr<KWUploadRequestView> KWUploadRequestView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<KWUploadRequestView>(frame);
    view->progressView();
    return view;
}

KWUploadRequestView::KWUploadRequestView(const platform::Rect& frame) : View(frame) {}

KWUploadRequestView::~KWUploadRequestView() = default;

std::shared_ptr<KWUploadProgressView> KWUploadRequestView::progressView() {
    if (auto shown = progressView_.lock())
        return shown;
    const platform::Rect& b = bounds();
    auto overlay = KWUploadProgressView::initWithFrame(
        platform::Rect((b.width() - kOverlaySize) / 2, (b.height() - kOverlaySize) / 2, kOverlaySize, kOverlaySize));
    overlay->layer().cornerRadius = kOverlaySize / 2;
    overlay->setBackgroundColor(platform::Color::rgba(127 / 255.0, 1.0, 0, 1.0));
    overlay->setClipsToBounds(true);
    addSubview(overlay);
    progressView_ = overlay;
    return overlay;
}

void KWUploadRequestView::setFileArray(std::vector<std::shared_ptr<KWFileEntity>> files) {
    fileArray_ = std::move(files);
    if (auto count = progressView()->countLabel())
        count->setText(fmt::format("1/{}", fileArray_.size()));
}

// --- Overlay updates, always on the main queue -----------------------------------------------------------------

void KWUploadRequestView::postCount(std::size_t number, std::size_t total) {
    std::weak_ptr<platform::View> weak = weak_from_this();
    platform::MainQueue::async([weak, text = fmt::format("{}/{}", number, total)] {
        if (auto self = std::static_pointer_cast<KWUploadRequestView>(weak.lock()))
            if (auto count = self->progressView()->countLabel())
                count->setText(text);
    });
}

void KWUploadRequestView::postProgress(float progress) {
    std::weak_ptr<platform::View> weak = weak_from_this();
    platform::MainQueue::async([weak, progress] {
        if (auto self = std::static_pointer_cast<KWUploadRequestView>(weak.lock())) {
            self->progressView()->setProgress(progress);
            if (self->progressObserver_)
                self->progressObserver_(progress);
        }
    });
}

// --- Digests and block reads -------------------------------------------------------------------------------

std::string KWUploadRequestView::md5(std::string_view text) {
    return platform::crypto::md5Hex(text);
}

std::string KWUploadRequestView::getMD5SelfData(std::string_view data) {
    return platform::crypto::md5Hex(data);
}

std::optional<std::string> KWUploadRequestView::getFileMD5WithPath(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    return platform::crypto::md5HexOfFile(path);
}

std::optional<std::string> KWUploadRequestView::MD5FromPath(const std::string& path, std::uint64_t offset,
                                                            std::uint32_t length) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
        return std::nullopt;
    std::string bytes(length, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()))
        return std::nullopt; // a folder, or a failed read
    bytes.resize(got);
    return bytes;
}

std::int32_t KWUploadRequestView::blockCountFor(std::uint64_t fileSize, std::uint64_t blockSize) {
    if (blockSize == 0)
        return 0;
    const std::uint64_t blocks = fileSize / blockSize + (fileSize % blockSize != 0 ? 1 : 0);
    return static_cast<std::int32_t>(std::min<std::uint64_t>(blocks, std::numeric_limits<std::int32_t>::max()));
}

KWUploadRequestView::BlockRange KWUploadRequestView::blockRange(std::int32_t index, std::uint64_t fileSize,
                                                                std::uint64_t blockSize) {
    if (index < 0)
        return {};
    const std::uint64_t offset = static_cast<std::uint64_t>(index) * blockSize;
    if (offset >= fileSize)
        return {offset, 0};
    return {offset, std::min(blockSize, fileSize - offset)};
}

std::uint64_t KWUploadRequestView::wholeSize(const KWFileEntity& entity) {
    if (entity.fileData())
        return entity.fileData()->size();
    const auto path = KWFileEntity::localPath(entity.filepath());
    return path ? fileSystemSize(*path) : 0;
}

bool KWUploadRequestView::digest(KWFileEntity& entity) {
    if (entity.fileData()) {
        fileMd5_ = getMD5SelfData(*entity.fileData());
        return true;
    }
    fileMd5_.clear();
    if (entity.filepath().empty())
        return false;
    // Only a local file is read: a remote address is never fetched.
    const auto path = KWFileEntity::localPath(entity.filepath());
    if (!path)
        return false;
    const auto digest = getFileMD5WithPath(*path);
    entity.setFileSize(static_cast<std::int64_t>(fileSystemSize(*path)));
    if (!digest)
        return false;
    fileMd5_ = *digest;
    return true;
}

// --- Requests --------------------------------------------------------------------------------------------------

std::string KWUploadRequestView::nowTime() {
    return fmt::format("{:.0f}", platform::Context::current().clock().now() * 1000.0);
}

void KWUploadRequestView::sign(platform::FormRequest& request, const platform::Json& policy) const {
    const std::string text =
        platform::crypto::base64Encode(policy.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
    request.setPostValue("Policy", text);
    request.setPostValue("Signature", md5(text + signingKey_));
    request.setPostValue("Time", nowTime());
}

std::optional<platform::Json> KWUploadRequestView::send(const std::shared_ptr<platform::FormRequest>& request) {
    if (requestObserver_)
        requestObserver_(*request);
    request->startSynchronous();
    if (request->failed()) {
        platform::log("KWUploadRequestView: {} failed: {}", request->url(), request->error());
        return std::nullopt;
    }
    return platform::json::parseObject(request->responseString()).value_or(platform::Json::object());
}

bool KWUploadRequestView::withRetries(const std::function<bool()>& attempt) {
    failNum_ = 0;
    for (;;) {
        if (attempt()) {
            failNum_ = 0;
            fail_ = false;
            return true;
        }
        fail_ = true;
        if (failNum_ >= kMaxRetries) {
            failNum_ = 0;
            return false;
        }
        ++failNum_;
    }
}

// --- The four steps ------------------------------------------------------------------------------------------

KWUploadRequestView::Existence KWUploadRequestView::checkFile(KWFileEntity& entity) {
    if (!digest(entity)) {
        platform::log("KWUploadRequestView: {} cannot be read; not sent", entity.filepath());
        fail_ = true;
        return Existence::Failed;
    }
    Existence existence = Existence::Failed;
    withRetries([&] {
        auto request = platform::FormRequest::create(serviceBase_ + "/Upload/ExistFile");
        request->setPostValue("filekey", fileMd5_);
        request->setShouldAttemptPersistentConnection(false);
        const auto reply = send(request);
        if (!reply)
            return false;
        const platform::Json& status = platform::json::member(*reply, "status");
        const int value = platform::json::intValue(status);
        if (value == 1) {
            const platform::Json& key = platform::json::member(*reply, "filekey");
            entity.setFileKey(key.is_string() && !key.get<std::string>().empty() ? key.get<std::string>() : fileMd5_);
            existence = Existence::Stored;
            return true;
        }
        if (value == 0) {
            existence = Existence::Needed;
            return true;
        }
        return false;
    });
    return existence;
}

bool KWUploadRequestView::initFile(KWFileEntity& entity) {
    // The digest and size are those the exist check has just worked out: the file is read once.
    entity.setBlockCount(
        blockCountFor(static_cast<std::uint64_t>(std::max<std::int64_t>(entity.fileSize(), 0)), blockSize_));
    if (entity.fileType() == "png")
        entity.setFileType("jpg");
    return withRetries([&] {
        platform::Json policy = {{"Expiration", nowTime()},
                                 {"FileSize", std::to_string(entity.fileSize())},
                                 {"FileBlocks", std::to_string(entity.blockCount())},
                                 {"FileHash", fileMd5_}};
        if (!entity.fileType().empty())
            policy["FileType"] = entity.fileType();
        auto request = platform::FormRequest::create(serviceBase_ + "/block/init");
        sign(*request, policy);
        request->setShouldAttemptPersistentConnection(false);
        const auto reply = send(request);
        if (!reply || !reply->contains("Status"))
            return false;
        const std::string host = platform::json::text(*reply, "Host");
        if (!platform::url::isWebAddress(host)) {
            platform::log("KWUploadRequestView: the upload's Host is not an http address; refused");
            return false;
        }
        save_token_ = platform::json::text(*reply, "SaveToken");
        blockUrl_ = host;
        return true;
    });
}

bool KWUploadRequestView::uploadFile(KWFileEntity& entity, std::int32_t blockIndex) {
    std::optional<std::string> blockHash;
    if (nextHashIndex_ == blockIndex && nextHash_.valid())
        blockHash = nextHash_.get();
    nextHashIndex_ = -1;
    return withRetries([&] {
        const std::uint64_t total = wholeSize(entity);
        const BlockRange range = blockRange(blockIndex, total, blockSize_);
        sendBytes_ = static_cast<std::int64_t>(range.offset);
        currentBytes_ = static_cast<std::int64_t>(range.length);
        totalBytes_ = static_cast<std::int64_t>(total);
        entity.setFileSize(totalBytes_);

        // A file's block is hashed, then sent straight from the file: it is never held in memory.
        std::optional<std::string> path;
        std::string_view dataBlock;
        if (const auto& data = entity.fileData()) {
            if (range.length > 0)
                dataBlock = std::string_view(*data).substr(range.offset, range.length);
            if (!blockHash)
                blockHash = getMD5SelfData(dataBlock);
        } else if ((path = KWFileEntity::localPath(entity.filepath())) && !blockHash) {
            blockHash = platform::crypto::md5HexOfRange(*path, range.offset, range.length);
        }
        if (!blockHash)
            return false;
        // The next block is hashed while this one goes out.
        if (path && nextHashIndex_ < 0 && blockIndex + 1 < entity.blockCount()) {
            const BlockRange next = blockRange(blockIndex + 1, total, blockSize_);
            try {
                nextHash_ = std::async(std::launch::async, [file = *path, next] {
                    return platform::crypto::md5HexOfRange(file, next.offset, next.length);
                });
                nextHashIndex_ = blockIndex + 1;
            } catch (const std::system_error&) {
                // No thread to be had: the next block is hashed when its turn comes.
            }
        }

        const platform::Json policy = {{"Expiration", nowTime()},
                                       {"SaveToken", save_token_},
                                       {"BlockIndex", std::to_string(blockIndex)},
                                       {"BlockHash", *blockHash}};
        auto request = platform::FormRequest::create(blockUrl_ + "/block/bput");
        sign(*request, policy);
        if (entity.fileData())
            request->addData("FileData", std::string(dataBlock), nowTime());
        else
            request->addFile("FileData", *path, range.offset, range.length, nowTime());
        request->setTimeOutSeconds(kBlockTimeOutSeconds);
        // Progress within the block, on this thread; the overlay hears of each whole percent once.
        request->onUploadProgress = [this, range, total, shown = -1L](std::int64_t sent, std::int64_t all) mutable {
            if (all <= 0)
                return;
            const float progress =
                blockProgress(static_cast<float>(sent) / static_cast<float>(all), range.offset, range.length, total);
            const long percent = std::lround(progress * 100);
            if (percent == shown)
                return;
            shown = percent;
            postProgress(progress);
        };
        const auto reply = send(request);
        if (!reply || !reply->contains("Status"))
            return false;
        // The whole block is out.
        postProgress(blockProgress(1, range.offset, range.length, total));
        return true;
    });
}

bool KWUploadRequestView::combineFile(KWFileEntity& entity) {
    return withRetries([&] {
        const platform::Json policy = {{"Expiration", nowTime()}, {"SaveToken", save_token_}};
        auto request = platform::FormRequest::create(blockUrl_ + "/block/mkfile");
        sign(*request, policy);
        request->setTimeOutSeconds(kBlockTimeOutSeconds);
        const auto reply = send(request);
        if (!reply || !reply->contains("Status"))
            return false;
        const platform::Json& key = platform::json::member(*reply, "FileKey");
        entity.setFileKey(key.is_null() ? fileMd5_ : platform::json::text(key));
        return true;
    });
}

// --- The whole list --------------------------------------------------------------------------------------------

void KWUploadRequestView::start() {
    const auto files = fileArray_;
    if (files.empty())
        return;
    const auto& config = platform::Context::current().config();
    serviceBase_ = config.string("fileServiceBase");
    signingKey_ = config.string("uploadSigningKey");

    const std::size_t total = files.size();
    for (std::size_t i = 0; i < total; ++i) {
        const auto& entity = files[i];
        if (!entity)
            continue;
        entity->setFileKey("");
        currentFile_ = entity;
        failNum_ = 0;
        fail_ = false;

        if (checkFile(*entity) != Existence::Needed)
            continue; // stored already, or failed for good
        const bool opened = initFile(*entity);
        postCount(i + 1, total);
        postProgress(0);
        if (!opened)
            continue;
        bool sent = true;
        for (std::int32_t j = 0; j < entity->blockCount() && sent; ++j) {
            blockIndex_ = j;
            sent = uploadFile(*entity, j);
        }
        nextHashIndex_ = -1;
        nextHash_ = {}; // a digest worked out ahead for a block that is no longer sent
        if (!sent)
            continue; // given up without a merge
        postProgress(1);
        combineFile(*entity);
    }
    currentFile_.reset();
}
