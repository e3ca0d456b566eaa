/*
 * Fakes a block-upload file service in four steps: a hash lookup, an init that opens an upload
 * with a token, block uploads, and a merge that checks and stores the assembled file. Init, block
 * and merge carry a signed Base64 JSON policy that policyProblem checks. Each block streams
 * through a BlockReader straight into the upload's file at its place and is hashed on the reader's
 * own thread; once a block is accepted, the service's hashing thread folds blocks in order into a
 * running whole-file MD5, so merge can skip rereading the file. Faults queued per step by inject
 * are consumed one per request, and mutex_ guards the shared maps and counters.
 */
#include "tests/support/FakeFileService.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

// A decimal text of digits only, as the policies carry numbers.
std::optional<std::uint64_t> digits(const std::string& text) {
    // More than 19 digits is refused up front, since any 19-digit number fits in 64 bits and
    // from_chars then cannot overflow; it also accepts no sign or blank, so "007" gives 7 while
    // "+7" and "7 " fail.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Only lowercase hex counts, so an uppercase digest is refused.
bool isMd5Hex(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A missing or non-text member reads as empty, which the callers' checks then refuse.
std::string memberText(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// Takes a block's bytes as they arrive and, once a valid policy sent before them has told where they go,
// writes them in place in the upload's file, while a thread of its own reads them back and hashes them:
// receiving and hashing overlap, and the block is never held in memory. The block handler then decides.
class FakeFileService::BlockReader : public FakeServer::PartReader {
public:
    explicit BlockReader(FakeFileService& service) : service_(service) {}
    ~BlockReader() override { finish(); }

    // Fields sent before FileData are already in the request, so the policy can be checked here;
    // returning true in every failing case leaves the refusal to block(), which finds the reader
    // unplaced.
    bool begin(const FakeServer::Request& request, const FakeServer::Part& part) override {
        // Only the first FileData part is taken; a repeated one is declined.
        if (part.name != "FileData" || begun_)
            return false;
        begun_ = true;
        Json policy;
        if (service_.policyProblem(request, policy))
            return true; // counted only; the handler refuses the request
        const auto index = digits(memberText(policy, "BlockIndex"));
        {
            std::lock_guard lock(service_.mutex_);
            const auto it = service_.uploads_.find(memberText(policy, "SaveToken"));
            // An unknown token or an out-of-range index leaves the reader unplaced, which block()
            // reports.
            if (!index || it == service_.uploads_.end() || static_cast<std::int64_t>(*index) >= it->second.blocks)
                return true;
            Upload& upload = it->second;
            const auto blockIndex = static_cast<std::int64_t>(*index);
            // The block's place is written over: it counts as received again only once it checks out, and
            // a whole-file digest that already holds it no longer stands.
            upload.received.erase(blockIndex);
            // A block below `hashed` is already in the running digest, and the one at `hashed` is
            // being read while `hashing` is set; either way merge must hash the whole file again.
            if (blockIndex < upload.hashed || (upload.hashing && blockIndex == upload.hashed))
                upload.stale = true;
            offset_ = *index * service_.blockSize_;
            // The last block may be short; e.g. size 10, block size 4 and index 2 give offset 8
            // and room 2. Init's block count keeps the offset below the size.
            room_ = std::min(service_.blockSize_, upload.size - offset_);
            // Opened under the lock, while the upload is known to exist; the descriptor stays
            // usable even if merge later renames the file.
            fd_ = ::open(upload.file.c_str(), O_RDWR | O_CLOEXEC);
        }
        placed_ = fd_ >= 0;
        // The hashing thread starts only for a placed block, so hash() stays empty otherwise.
        if (placed_)
            hasher_ = std::thread([this] { follow(); });
        return true;
    }

    void write(const char* data, std::size_t size) override {
        // Bytes beyond the block's length are counted (the block is refused), never written over the next one.
        std::uint64_t done = 0;
        // Stops at the block's room, at a write failure, or once the piece is written; a partial
        // pwrite result just advances done, and EINTR retries.
        while (fd_ >= 0 && !writeFailed_ && received_ + done < room_ && done < size) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, room_ - received_ - done));
            const ssize_t n = ::pwrite(fd_, data + done, want, static_cast<off_t>(offset_ + received_ + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                writeFailed_ = true;
            else
                done += static_cast<std::uint64_t>(n);
        }
        // Every byte counts toward received_, written or not, so block() can compare the total
        // with the expected length.
        received_ += size;
        if (done > 0) {
            // written_ is what follow() may read, so it grows only by bytes actually written to
            // the file.
            std::lock_guard lock(mutex_);
            written_ += done;
            // The server hands over a few kilobytes at a time: wake the hashing thread for larger runs.
            if (written_ - hashedHint_ >= kHashStep) {
                hashedHint_ = written_;
                more_.notify_one();
            }
        }
    }

    // Once every byte has arrived: lets the hashing thread finish and closes the file.
    void finish() {
        // finish() may run twice, from handle() and from the destructor; after the join the thread
        // is no longer joinable and fd_ is -1, so the second call does nothing.
        if (hasher_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                ended_ = true;
            }
            more_.notify_one();
            hasher_.join();
            // Read only after the join, so the digest is complete and no longer shared.
            hash_ = md5_.finalHex();
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    bool placed() const { return placed_; }
    bool writeFailed() const { return writeFailed_ || readFailed_; }
    std::uint64_t received() const { return received_; }
    // The MD5 of the block's bytes (after finish()); "" when they did not go to their place.
    const std::string& hash() const { return hash_; }

private:
    // The hashing thread: hashes what has been written so far, reading it back from the page cache.
    void follow() {
        std::vector<char> buffer(std::size_t{1} << 20);
        std::uint64_t hashed = 0;
        for (;;) {
            std::uint64_t available = 0;
            {
                std::unique_lock lock(mutex_);
                // Woken every 256 KiB or at the end; until ended_ is set the wait only returns
                // with new bytes, so the return below happens only after the end.
                more_.wait(lock, [&] { return written_ >= hashed + kHashStep || ended_; });
                if (written_ == hashed)
                    return; // ended, and everything written is hashed
                // A snapshot taken under the lock; bytes written later are picked up on the next
                // round.
                available = written_;
            }
            while (hashed < available) {
                const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(available - hashed, buffer.size()));
                // Reads through fd_, the same descriptor write() uses; pread keeps no shared file
                // position, so the two threads do not disturb each other's offsets.
                const ssize_t n = ::pread(fd_, buffer.data(), want, static_cast<off_t>(offset_ + hashed));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    // Hashing stops at the first read error, and writeFailed() then reports it.
                    readFailed_ = true;
                    return;
                }
                md5_.update(buffer.data(), static_cast<std::size_t>(n));
                hashed += static_cast<std::uint64_t>(n);
            }
        }
    }

    FakeFileService& service_;
    bool begun_ = false;
    bool placed_ = false;
    int fd_ = -1;
    bool writeFailed_ = false;
    std::uint64_t offset_ = 0;
    std::uint64_t room_ = 0;
    std::uint64_t received_ = 0;

    std::mutex mutex_;
    std::condition_variable more_;
    // About one wake-up per 256 KiB of received data, rather than one per network piece.
    static constexpr std::uint64_t kHashStep = 256 * 1024;
    std::uint64_t written_ = 0;    // guarded by mutex_
    std::uint64_t hashedHint_ = 0; // written_ when the hashing thread was last woken; guarded by mutex_
    bool ended_ = false;           // guarded by mutex_
    std::thread hasher_;
    bool readFailed_ = false; // the hashing thread's, read after it is joined
    platform::crypto::Md5 md5_;
    std::string hash_;
};

FakeFileService::FakeFileService(std::string signingKey, std::uint64_t blockSize)
    : signingKey_(std::move(signingKey)), blockSize_(blockSize) {
    // mkdtemp replaces the six X characters in place with a unique name and creates the folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "hq-fileservice-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("FakeFileService: cannot make its storage folder");
    storage_ = pattern;
    host_ = server_.base();
    // Exist, init and merge get plain handlers; the block path gets a streaming one, with a
    // factory that makes a new BlockReader each time it is called, and handle() finds that reader
    // again through request.reader.
    for (Step step : {Step::Exist, Step::Init, Step::Merge})
        server_.on(path(step), "POST", [this, step](const FakeServer::Request& r) { return handle(step, r); });
    server_.onStreaming(
        path(Step::Block), "POST", [this] { return std::make_shared<BlockReader>(*this); },
        [this](const FakeServer::Request& r) { return handle(Step::Block, r); });
    // Started after the handlers are registered; it runs until the destructor sets stopping_.
    hasher_ = std::thread([this] { hashBlocks(); });
}

FakeFileService::~FakeFileService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Both are woken: hashWork_ lets the hashing thread see stopping_ and leave, and hashDone_
    // releases any waiting merge, whose wait also ends on stopping_.
    hashWork_.notify_all();
    hashDone_.notify_all();
    hasher_.join();
    std::error_code ec;
    // Errors are ignored so that removing the storage folder never throws from the destructor.
    std::filesystem::remove_all(storage_, ec);
}

const char* FakeFileService::path(Step step) {
    switch (step) {
    case Step::Exist:
        return "/Upload/ExistFile";
    case Step::Init:
        return "/block/init";
    case Step::Block:
        return "/block/bput";
    case Step::Merge:
        return "/block/mkfile";
    }
    return "";
}

void FakeFileService::setHost(std::string host) {
    std::lock_guard lock(mutex_);
    host_ = std::move(host);
}

void FakeFileService::inject(Step step, Fault fault, int times, double delaySeconds) {
    std::lock_guard lock(mutex_);
    // Each of the `times` entries serves one request, oldest first; zero or a negative count adds
    // nothing.
    for (int i = 0; i < times; ++i)
        faults_[step].push_back({fault, delaySeconds});
}

// Registers an empty file under `key` so that exist() reports the hash as known; the stored file
// is empty whatever `md5` is.
void FakeFileService::preload(const std::string& md5, const std::string& key) {
    const auto file = storage_ / ("preloaded-" + key);
    std::ofstream(file, std::ios::binary).flush();
    std::lock_guard lock(mutex_);
    keysByHash_[md5] = key;
    files_[key] = file;
}

std::optional<std::filesystem::path> FakeFileService::storedPath(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(key);
    if (it == files_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> FakeFileService::storedFile(const std::string& key) const {
    const auto file = storedPath(key);
    if (!file)
        return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t FakeFileService::storedCount() const {
    std::lock_guard lock(mutex_);
    return files_.size();
}

std::vector<std::string> FakeFileService::rejections() const {
    std::lock_guard lock(mutex_);
    return rejections_;
}

std::size_t FakeFileService::count(Step step) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(step);
    return it == counts_.end() ? 0 : it->second;
}

std::optional<FakeFileService::Injected> FakeFileService::takeFault(Step step) {
    std::lock_guard lock(mutex_);
    // Every request to the step is counted, faulted or not, before the queue is checked.
    ++counts_[step];
    auto& queue = faults_[step];
    if (queue.empty())
        return std::nullopt;
    const Injected injected = queue.front();
    queue.pop_front();
    return injected;
}

FakeServer::Reply FakeFileService::reject(const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        rejections_.push_back(why);
    }
    return FakeServer::json({{"Error", why}}, 400);
}

FakeServer::Reply FakeFileService::handle(Step step, const FakeServer::Request& request) {
    // The whole body is in: a block's hashing ends here, whatever the answer.
    if (const auto reader = std::dynamic_pointer_cast<BlockReader>(request.reader))
        reader->finish();
    const auto injected = takeFault(step);
    std::optional<Fault> fault;
    if (injected) {
        // These faults replace the whole answer without running the step; the others are passed on
        // and applied around the step's own reply.
        switch (injected->fault) {
        case Fault::DropConnection:
            return FakeServer::fault(FakeServer::Fault::DropConnection);
        case Fault::NotJson:
            return FakeServer::fault(FakeServer::Fault::NotJson);
        case Fault::OmitStatus:
            return FakeServer::json({{"Message", "busy, try again"}});
        case Fault::UnknownStatus:
            return FakeServer::json({{"status", 2}});
        case Fault::Refuse:
        case Fault::RefuseText:
            // Refuse sends the status as the number 0, RefuseText as the text "0".
            return refusal(step, injected->fault == Fault::Refuse ? Json(0) : Json("0"));
        default:
            fault = injected->fault;
        }
    }
    FakeServer::Reply reply;
    switch (step) {
    case Step::Exist:
        reply = exist(request, fault);
        break;
    case Step::Init:
        reply = init(request);
        break;
    case Step::Block:
        reply = block(request);
        break;
    case Step::Merge:
        reply = merge(request, fault);
        break;
    }
    // injected is always set when fault is, so reading its delay is valid here.
    if (fault == Fault::Delay)
        reply = FakeServer::delayed(injected->delaySeconds, std::move(reply));
    // Turns numeric status members into their JSON text, e.g. 1 into "1", under either
    // capitalisation the steps use.
    if (fault == Fault::StatusAsText) {
        Json body = Json::parse(reply.body, nullptr, false);
        for (const char* name : {"status", "Status"})
            if (body.is_object() && body.contains(name) && body[name].is_number())
                body[name] = body[name].dump();
        reply.body = body.dump();
    }
    return reply;
}

FakeServer::Reply FakeFileService::refusal(Step step, const Json& status) {
    // Exist answers with a lowercase status and nothing else; the other steps use Status and
    // Message, and init adds the Host it normally returns.
    if (step == Step::Exist)
        return FakeServer::json({{"status", status}});
    Json reply = {{"Status", status}, {"Message", "refused"}};
    if (step == Step::Init) {
        std::lock_guard lock(mutex_);
        reply["Host"] = host_;
    }
    return FakeServer::json(reply);
}

std::optional<std::string> FakeFileService::policyProblem(const FakeServer::Request& request, Json& object) const {
    const std::string policy = request.field("Policy");
    const std::string signature = request.field("Signature");
    // Checks run in order and the first failure is the reason returned; only the form of Time is
    // checked, as digits.
    if (policy.empty() || signature.empty() || !digits(request.field("Time")))
        return "Policy, Signature and Time are required";
    // The signature is the MD5 hex of the policy text followed by the signing key.
    if (signature != platform::crypto::md5Hex(policy + signingKey_))
        return "bad signature";
    const auto decoded = platform::crypto::base64Decode(policy);
    // Re-encoding must give back the same characters, so text that the decoder tolerates but that
    // is not canonical Base64 is refused.
    if (!decoded || platform::crypto::base64Encode(*decoded) != policy)
        return "policy is not standard Base64";
    // A parse failure becomes null and is refused as not an object.
    object = platform::json::parse(*decoded).value_or(nullptr);
    if (!object.is_object())
        return "policy is not a JSON object";
    for (const auto& [key, value] : object.items())
        if (!value.is_string())
            return "policy member " + key + " is not a text";
    if (!digits(memberText(object, "Expiration")))
        return "policy has no Expiration";
    return std::nullopt;
}

std::optional<Json> FakeFileService::policyOf(const FakeServer::Request& request) {
    Json object;
    // The reason is recorded in rejections_ through reject(); callers then answer with a generic
    // refusal.
    if (const auto problem = policyProblem(request, object)) {
        reject(*problem);
        return std::nullopt;
    }
    return object;
}

FakeServer::Reply FakeFileService::exist(const FakeServer::Request& request, std::optional<Fault> fault) {
    // Not policy-checked: only the hash is looked up, so preloaded and merged files are found the
    // same way.
    const std::string md5 = request.field("filekey");
    std::lock_guard lock(mutex_);
    const auto it = keysByHash_.find(md5);
    if (it == keysByHash_.end())
        return FakeServer::json({{"status", 0}});
    Json reply = {{"status", 1}, {"filekey", it->second}};
    if (fault == Fault::NullFileKey)
        reply["filekey"] = nullptr;
    else if (fault == Fault::OmitFileKey)
        reply.erase("filekey");
    return FakeServer::json(reply);
}

FakeServer::Reply FakeFileService::init(const FakeServer::Request& request) {
    const auto policy = policyOf(request);
    if (!policy)
        return FakeServer::json({{"Error", "refused"}}, 400);
    const auto size = digits(memberText(*policy, "FileSize"));
    const auto blocks = digits(memberText(*policy, "FileBlocks"));
    const std::string hash = memberText(*policy, "FileHash");
    const std::string type = memberText(*policy, "FileType");
    if (!size || !blocks || !isMd5Hex(hash) || type.empty())
        return reject("init policy needs FileSize, FileBlocks, FileType and FileHash");
    // The block count must be the ceiling of size over block size; e.g. 10 MiB with 4 MiB blocks
    // needs 3, and size 0 needs 0.
    if (*blocks != (*size + blockSize_ - 1) / blockSize_)
        return reject("FileBlocks does not match FileSize");

    std::lock_guard lock(mutex_);
    // next_ is shared with merge's keys, so tokens never repeat within one service.
    const std::string token = "T" + std::to_string(next_++) + "-" + hash.substr(0, 8);
    Upload upload;
    upload.size = *size;
    upload.blocks = static_cast<std::int64_t>(*blocks);
    upload.hash = hash;
    upload.type = type;
    upload.file = storage_ / ("upload-" + token);
    // Held by a shared pointer so the hashing thread can keep updating it after it releases the
    // lock.
    upload.running = std::make_shared<platform::crypto::Md5>();
    // The empty file exists before any block arrives, so BlockReader can open it and write in
    // place.
    std::ofstream(upload.file, std::ios::binary).flush();
    uploads_[token] = std::move(upload);
    return FakeServer::json({{"Status", 1}, {"SaveToken", token}, {"Host", host_}});
}

FakeServer::Reply FakeFileService::block(const FakeServer::Request& request) {
    const auto policy = policyOf(request);
    if (!policy)
        return FakeServer::json({{"Error", "refused"}}, 400);
    const FakeServer::Part* data = request.part("FileData");
    const auto reader = std::dynamic_pointer_cast<BlockReader>(request.reader);
    if (!data || data->fileName.empty() || !reader)
        return reject("no FileData file part");
    if (data->contentType != "application/octet-stream")
        return reject("FileData is not application/octet-stream");
    const std::string token = memberText(*policy, "SaveToken");
    const auto index = digits(memberText(*policy, "BlockIndex"));
    if (!index)
        return reject("no BlockIndex");
    {
        std::lock_guard lock(mutex_);
        const auto it = uploads_.find(token);
        if (it == uploads_.end()) {
            rejections_.push_back("unknown SaveToken");
            return FakeServer::json({{"Error", "unknown SaveToken"}}, 400);
        }
        const Upload& upload = it->second;
        if (static_cast<std::int64_t>(*index) >= upload.blocks) {
            rejections_.push_back("BlockIndex out of range");
            return FakeServer::json({{"Error", "BlockIndex out of range"}}, 400);
        }
        // The expected length mirrors the reader's room; a longer body shows up here because
        // received() also counts bytes that were not written.
        const std::uint64_t expected = std::min(blockSize_, upload.size - *index * blockSize_);
        if (reader->received() != expected) {
            rejections_.push_back("block " + std::to_string(*index) + " has the wrong length");
            return FakeServer::json({{"Error", "wrong block length"}}, 400);
        }
        if (!reader->placed()) {
            // Where its bytes belonged was not known when they came: the policy has to come first.
            rejections_.push_back("FileData came before the policy");
            return FakeServer::json({{"Error", "FileData came before the policy"}}, 400);
        }
    }
    // Compared outside the lock, because the reader's hash belongs to it alone and was finished in
    // handle().
    if (memberText(*policy, "BlockHash") != reader->hash())
        return reject("BlockHash does not match the block");
    if (reader->writeFailed())
        return FakeServer::json({{"Error", "cannot store the block"}}, 500);

    // The upload is looked up again because a merge may have removed it while the lock was
    // released.
    std::lock_guard lock(mutex_);
    const auto it = uploads_.find(token);
    if (it == uploads_.end()) {
        rejections_.push_back("unknown SaveToken");
        return FakeServer::json({{"Error", "unknown SaveToken"}}, 400);
    }
    // Recording the length is what lets the hashing thread take the block and lets merge count it.
    it->second.received[static_cast<std::int64_t>(*index)] = reader->received();
    hashWork_.notify_one();
    return FakeServer::json({{"Status", 1}});
}

FakeServer::Reply FakeFileService::merge(const FakeServer::Request& request, std::optional<Fault> fault) {
    const auto policy = policyOf(request);
    if (!policy)
        return FakeServer::json({{"Error", "refused"}}, 400);
    const std::string token = memberText(*policy, "SaveToken");

    std::unique_lock lock(mutex_);
    const auto it = uploads_.find(token);
    if (it == uploads_.end()) {
        rejections_.push_back("unknown SaveToken");
        return FakeServer::json({{"Error", "unknown SaveToken"}}, 400);
    }
    Upload& upload = it->second;
    // Every index from 0 to blocks - 1 must be recorded; received is keyed by index, so a block
    // sent twice counts once.
    if (static_cast<std::int64_t>(upload.received.size()) != upload.blocks) {
        rejections_.push_back("blocks are missing");
        return FakeServer::json({{"Error", "blocks are missing"}}, 400);
    }
    // The hashing thread has folded in every block by now, unless one was written again after it was.
    hashDone_.wait(lock,
                   [&] { return !upload.hashing && (upload.hashed >= upload.blocks || upload.stale || stopping_); });
    std::error_code ec;
    // On a size error ec is set and the size cannot match, so the check below refuses the file.
    const std::uint64_t size = std::filesystem::file_size(upload.file, ec);
    // The running digest is used only when every block was folded in and none was rewritten;
    // otherwise, as after a stop or a read error, the whole file is hashed again, and an
    // unreadable file gives an empty hash that cannot match.
    const std::string hash = !upload.stale && upload.hashed == upload.blocks
                                 ? upload.running->finalHex()
                                 : platform::crypto::md5HexOfFile(upload.file).value_or("");
    const std::string key = "FK" + std::to_string(next_++) + upload.hash.substr(0, 12);
    const auto file = storage_ / ("file-" + key);
    // The lock stays held through the rehash and the rename, so other requests wait while a large
    // file is read.
    std::filesystem::rename(upload.file, file, ec);
    const std::string announcedHash = upload.hash;
    const std::uint64_t announcedSize = upload.size;
    // The upload is dropped whether or not the file checks out, so later requests with its token
    // are refused as unknown.
    uploads_.erase(it);
    if (ec || size != announcedSize || hash != announcedHash) {
        std::filesystem::remove(file, ec);
        rejections_.push_back("the merged file does not match FileSize and FileHash");
        return FakeServer::json({{"Error", "file does not match"}}, 400);
    }
    // The announced hash now maps to the new key, so a later exist() finds the file.
    keysByHash_[announcedHash] = key;
    files_[key] = file;
    Json reply = {{"Status", 1}, {"FileKey", key}};
    if (fault == Fault::NullFileKey)
        reply["FileKey"] = nullptr;
    else if (fault == Fault::OmitFileKey)
        reply.erase("FileKey");
    return FakeServer::json(reply);
}

// The hashing thread: folds each upload's received blocks into its whole-file MD5, in order, reading them
// back from the file (from the page cache) while the next blocks are being received.
void FakeFileService::hashBlocks() {
    std::vector<char> buffer(std::size_t{1} << 20);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Takes the first upload in token order whose next block in sequence has arrived; blocks
        // received out of order wait until the ones before them are folded in.
        Upload* next = nullptr;
        for (auto& [token, upload] : uploads_) {
            if (!upload.stale && !upload.hashing && upload.hashed < upload.blocks &&
                upload.received.count(upload.hashed)) {
                next = &upload;
                break;
            }
        }
        if (!next) {
            // No predicate: any wake-up, spurious or not, just rescans the uploads.
            hashWork_.wait(lock);
            continue;
        }
        Upload& upload = *next; // stays: the merge waits for `hashing` to end before it lets go of an upload
        // `hashing` tells BlockReader::begin and merge that this block is being read.
        upload.hashing = true;
        const std::uint64_t offset = static_cast<std::uint64_t>(upload.hashed) * blockSize_;
        std::uint64_t left = upload.received[upload.hashed];
        const auto file = upload.file;
        const auto running = upload.running;
        // The file is read without the lock, so blocks keep arriving and being checked in the
        // meantime.
        lock.unlock();

        bool ok = false;
        if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            ok = true;
            for (std::uint64_t at = offset; ok && left > 0;) {
                const ssize_t n =
                    ::pread(fd, buffer.data(), std::min<std::uint64_t>(left, buffer.size()), static_cast<off_t>(at));
                if (n < 0 && errno == EINTR)
                    continue;
                ok = n > 0;
                if (ok) {
                    running->update(buffer.data(), static_cast<std::size_t>(n));
                    at += static_cast<std::uint64_t>(n);
                    left -= static_cast<std::uint64_t>(n);
                }
            }
            ::close(fd);
        }

        lock.lock();
        upload.hashing = false;
        // A failed read marks the upload stale, so merge falls back to hashing the whole file.
        if (ok)
            ++upload.hashed;
        else
            upload.stale = true;
        // Merges waiting on this upload recheck their condition after every block.
        hashDone_.notify_all();
    }
}
