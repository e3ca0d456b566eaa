#include "services/KWChunkedUploader.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Url.h"
#include "platform/http/FormRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <system_error>

namespace {

std::uint64_t fileSystemSize(const std::string& path) {
    return platform::RegularFile::sizeOf(path).value_or(0);
}

// What a block adds to the file's progress: (p × block length + block offset) / whole size, in floats.
float blockProgress(float sentFraction, std::uint64_t offset, std::uint64_t length, std::uint64_t total) {
    if (total == 0)
        return 1;
    return (sentFraction * static_cast<float>(length) + static_cast<float>(offset)) / static_cast<float>(total);
}

} // namespace

KWChunkedUploader::Settings KWChunkedUploader::Settings::ofApp(const platform::Context& app) {
    Settings settings;
    settings.serviceBase = app.config().string("fileServiceBase");
    settings.signingKey = app.config().string("uploadSigningKey");
    settings.clock = app.clockPtr();
    return settings;
}

KWChunkedUploader::KWChunkedUploader(Settings settings) : settings_(std::move(settings)) {}

KWChunkedUploader::~KWChunkedUploader() = default;

void KWChunkedUploader::tellProgress(float progress) const {
    if (onProgress)
        onProgress(progress);
}

// --- Digests and block reads -------------------------------------------------------------------------------

std::string KWChunkedUploader::md5(std::string_view text) {
    return platform::crypto::md5Hex(text);
}

std::string KWChunkedUploader::getMD5SelfData(std::string_view data) {
    return platform::crypto::md5Hex(data);
}

std::optional<std::string> KWChunkedUploader::getFileMD5WithPath(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    return platform::crypto::md5HexOfFile(path);
}

std::optional<std::string> KWChunkedUploader::MD5FromPath(const std::string& path, std::uint64_t offset,
                                                          std::uint32_t length) {
    const auto file = platform::RegularFile::open(path);
    if (!file)
        return std::nullopt;
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = file->readAt(bytes.data() + got, bytes.size() - got, offset + got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::int32_t KWChunkedUploader::blockCountFor(std::uint64_t fileSize, std::uint64_t blockSize) {
    if (blockSize == 0)
        return 0;
    const std::uint64_t blocks = fileSize / blockSize + (fileSize % blockSize != 0 ? 1 : 0);
    return static_cast<std::int32_t>(std::min<std::uint64_t>(blocks, std::numeric_limits<std::int32_t>::max()));
}

KWChunkedUploader::BlockRange KWChunkedUploader::blockRange(std::int32_t index, std::uint64_t fileSize,
                                                            std::uint64_t blockSize) {
    if (index < 0)
        return {};
    const std::uint64_t offset = static_cast<std::uint64_t>(index) * blockSize;
    if (offset >= fileSize)
        return {offset, 0};
    return {offset, std::min(blockSize, fileSize - offset)};
}

std::uint64_t KWChunkedUploader::wholeSize(const KWFileEntity& entity) {
    if (entity.fileData())
        return entity.fileData()->size();
    const auto path = KWFileEntity::localPath(entity.filepath());
    return path ? fileSystemSize(*path) : 0;
}

bool KWChunkedUploader::digest(KWFileEntity& entity) {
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

std::string KWChunkedUploader::nowTime() const {
    const platform::TimePoint now = settings_.clock ? settings_.clock->now() : platform::SystemClock().now();
    return fmt::format("{:.0f}", now * 1000.0);
}

void KWChunkedUploader::sign(platform::FormRequest& request, const platform::Json& policy) const {
    const std::string text =
        platform::crypto::base64Encode(policy.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
    request.setPostValue("Policy", text);
    request.setPostValue("Signature", md5(text + settings_.signingKey));
    request.setPostValue("Time", nowTime());
}

std::optional<platform::Json> KWChunkedUploader::send(const std::shared_ptr<platform::FormRequest>& request) {
    if (onRequest)
        onRequest(*request);
    request->startSynchronous();
    if (request->failed()) {
        platform::log("KWChunkedUploader: {} failed: {}", request->url(), request->error());
        return std::nullopt;
    }
    return platform::json::parseObject(request->responseString()).value_or(platform::Json::object());
}

bool KWChunkedUploader::accepted(const platform::Json& reply, const platform::FormRequest& request) {
    const auto status = reply.find("Status");
    if (status == reply.end())
        return false;
    const bool refused = (status->is_number() && *status == 0) || (status->is_string() && *status == "0");
    if (refused)
        platform::log("KWChunkedUploader: {} was refused (Status 0)", request.url());
    return !refused;
}

bool KWChunkedUploader::withRetries(const std::function<bool()>& attempt) {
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

KWChunkedUploader::Existence KWChunkedUploader::checkFile(KWFileEntity& entity) {
    if (!digest(entity)) {
        platform::log("KWChunkedUploader: {} is not a readable file; not sent", entity.filepath());
        fail_ = true;
        return Existence::Failed;
    }
    Existence existence = Existence::Failed;
    withRetries([&] {
        auto request = platform::FormRequest::create(settings_.serviceBase + "/Upload/ExistFile");
        request->setPostValue("filekey", fileMd5_);
        request->setTimeOutSeconds(settings_.requestTimeOutSeconds);
        request->setShouldAttemptPersistentConnection(false);
        const auto reply = send(request);
        if (!reply)
            return false;
        // "status" as an integer: 1 stored, 0 (or none) needed; any other value is retried.
        const int value = platform::json::intValue(platform::json::member(*reply, "status"));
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

bool KWChunkedUploader::initFile(KWFileEntity& entity) {
    // The digest and size are those the exist check has just worked out: the file is read once.
    entity.setBlockCount(
        blockCountFor(static_cast<std::uint64_t>(std::max<std::int64_t>(entity.fileSize(), 0)), settings_.blockSize));
    if (entity.fileType() == "png")
        entity.setFileType("jpg");
    return withRetries([&] {
        platform::Json policy = {{"Expiration", nowTime()},
                                 {"FileSize", std::to_string(entity.fileSize())},
                                 {"FileBlocks", std::to_string(entity.blockCount())},
                                 {"FileHash", fileMd5_}};
        if (!entity.fileType().empty())
            policy["FileType"] = entity.fileType();
        auto request = platform::FormRequest::create(settings_.serviceBase + "/block/init");
        sign(*request, policy);
        request->setTimeOutSeconds(settings_.requestTimeOutSeconds);
        request->setShouldAttemptPersistentConnection(false);
        const auto reply = send(request);
        if (!reply || !accepted(*reply, *request))
            return false;
        const std::string host = platform::json::text(*reply, "Host");
        if (!platform::url::isWebAddress(host)) {
            platform::log("KWChunkedUploader: the upload's Host is not an http address; refused");
            return false;
        }
        save_token_ = platform::json::text(*reply, "SaveToken");
        blockUrl_ = host;
        return true;
    });
}

bool KWChunkedUploader::uploadFile(KWFileEntity& entity, std::int32_t blockIndex) {
    std::optional<std::string> blockHash;
    if (nextHashIndex_ == blockIndex && nextHash_.valid())
        blockHash = nextHash_.get();
    nextHashIndex_ = -1;
    return withRetries([&] {
        const std::uint64_t total = wholeSize(entity);
        const BlockRange range = blockRange(blockIndex, total, settings_.blockSize);
        entity.setFileSize(static_cast<std::int64_t>(total));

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
            const BlockRange next = blockRange(blockIndex + 1, total, settings_.blockSize);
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
        request->setTimeOutSeconds(settings_.blockTimeOutSeconds);
        // Progress within the block, on this thread; it is told of each whole percent once.
        request->onUploadProgress = [this, range, total, shown = -1L](std::int64_t sent, std::int64_t all) mutable {
            if (all <= 0)
                return;
            const float progress =
                blockProgress(static_cast<float>(sent) / static_cast<float>(all), range.offset, range.length, total);
            const long percent = std::lround(progress * 100);
            if (percent == shown)
                return;
            shown = percent;
            tellProgress(progress);
        };
        const auto reply = send(request);
        if (!reply || !accepted(*reply, *request))
            return false;
        // The whole block is out.
        tellProgress(blockProgress(1, range.offset, range.length, total));
        return true;
    });
}

bool KWChunkedUploader::combineFile(KWFileEntity& entity) {
    return withRetries([&] {
        const platform::Json policy = {{"Expiration", nowTime()}, {"SaveToken", save_token_}};
        auto request = platform::FormRequest::create(blockUrl_ + "/block/mkfile");
        sign(*request, policy);
        request->setTimeOutSeconds(settings_.blockTimeOutSeconds);
        const auto reply = send(request);
        if (!reply || !accepted(*reply, *request))
            return false;
        const platform::Json& key = platform::json::member(*reply, "FileKey");
        entity.setFileKey(key.is_null() ? fileMd5_ : platform::json::text(key));
        return true;
    });
}

// --- The whole list --------------------------------------------------------------------------------------------

void KWChunkedUploader::upload(const std::vector<std::shared_ptr<KWFileEntity>>& files) {
    const std::size_t total = files.size();
    for (std::size_t i = 0; i < total; ++i) {
        const auto& entity = files[i];
        if (!entity)
            continue;
        entity->setFileKey("");
        failNum_ = 0;
        fail_ = false;

        if (checkFile(*entity) != Existence::Needed)
            continue; // stored already, or failed for good
        const bool opened = initFile(*entity);
        if (onFileOpened)
            onFileOpened(i + 1, total);
        tellProgress(0);
        if (!opened)
            continue;
        bool sent = true;
        for (std::int32_t j = 0; j < entity->blockCount() && sent; ++j)
            sent = uploadFile(*entity, j);
        nextHashIndex_ = -1;
        nextHash_ = {}; // a digest worked out ahead for a block that is no longer sent
        if (!sent)
            continue; // given up without a merge
        tellProgress(1);
        combineFile(*entity);
    }
}
