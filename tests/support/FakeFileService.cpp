#include "tests/support/FakeFileService.h"

#include "platform/core/Crypto.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace {

using Json = nlohmann::json;

// A decimal text of digits only, as the policies carry numbers.
std::optional<std::uint64_t> digits(const std::string& text) {
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isMd5Hex(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string memberText(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

FakeFileService::FakeFileService(std::string signingKey, std::uint64_t blockSize)
    : signingKey_(std::move(signingKey)), blockSize_(blockSize) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hq-fileservice-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("FakeFileService: cannot make its storage folder");
    storage_ = pattern;
    host_ = server_.base();
    for (Step step : {Step::Exist, Step::Init, Step::Block, Step::Merge})
        server_.on(path(step), "POST", [this, step](const FakeServer::Request& r) { return handle(step, r); });
}

FakeFileService::~FakeFileService() {
    std::error_code ec;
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
    for (int i = 0; i < times; ++i)
        faults_[step].push_back({fault, delaySeconds});
}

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
    const auto injected = takeFault(step);
    std::optional<Fault> fault;
    if (injected) {
        switch (injected->fault) {
        case Fault::DropConnection:
            return FakeServer::fault(FakeServer::Fault::DropConnection);
        case Fault::NotJson:
            return FakeServer::fault(FakeServer::Fault::NotJson);
        case Fault::OmitStatus:
            return FakeServer::json({{"Message", "busy, try again"}});
        case Fault::UnknownStatus:
            return FakeServer::json({{"status", 2}});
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
    if (fault == Fault::Delay)
        reply = FakeServer::delayed(injected->delaySeconds, std::move(reply));
    return reply;
}

std::optional<Json> FakeFileService::policyOf(const FakeServer::Request& request) {
    const std::string policy = request.field("Policy");
    const std::string signature = request.field("Signature");
    if (policy.empty() || signature.empty() || !digits(request.field("Time"))) {
        reject("Policy, Signature and Time are required");
        return std::nullopt;
    }
    if (signature != platform::crypto::md5Hex(policy + signingKey_)) {
        reject("bad signature");
        return std::nullopt;
    }
    const auto decoded = platform::crypto::base64Decode(policy);
    if (!decoded || platform::crypto::base64Encode(*decoded) != policy) {
        reject("policy is not standard Base64");
        return std::nullopt;
    }
    Json object = Json::parse(*decoded, nullptr, false);
    if (!object.is_object()) {
        reject("policy is not a JSON object");
        return std::nullopt;
    }
    for (const auto& [key, value] : object.items()) {
        if (!value.is_string()) {
            reject("policy member " + key + " is not a text");
            return std::nullopt;
        }
    }
    if (!digits(memberText(object, "Expiration"))) {
        reject("policy has no Expiration");
        return std::nullopt;
    }
    return object;
}

FakeServer::Reply FakeFileService::exist(const FakeServer::Request& request, std::optional<Fault> fault) {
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
    if (*blocks != (*size + blockSize_ - 1) / blockSize_)
        return reject("FileBlocks does not match FileSize");

    std::lock_guard lock(mutex_);
    const std::string token = "T" + std::to_string(next_++) + "-" + hash.substr(0, 8);
    Upload upload;
    upload.size = *size;
    upload.blocks = static_cast<std::int64_t>(*blocks);
    upload.hash = hash;
    upload.type = type;
    upload.file = storage_ / ("upload-" + token);
    upload.running = std::make_shared<platform::crypto::Md5>();
    std::ofstream(upload.file, std::ios::binary).flush();
    uploads_[token] = std::move(upload);
    return FakeServer::json({{"Status", 1}, {"SaveToken", token}, {"Host", host_}});
}

FakeServer::Reply FakeFileService::block(const FakeServer::Request& request) {
    const auto policy = policyOf(request);
    if (!policy)
        return FakeServer::json({{"Error", "refused"}}, 400);
    const FakeServer::Part* data = request.part("FileData");
    if (!data || data->fileName.empty())
        return reject("no FileData file part");
    if (data->contentType != "application/octet-stream")
        return reject("FileData is not application/octet-stream");
    const std::string token = memberText(*policy, "SaveToken");
    const auto index = digits(memberText(*policy, "BlockIndex"));
    if (!index)
        return reject("no BlockIndex");
    if (memberText(*policy, "BlockHash") != platform::crypto::md5Hex(data->content))
        return reject("BlockHash does not match the block");

    std::lock_guard lock(mutex_);
    const auto it = uploads_.find(token);
    if (it == uploads_.end()) {
        rejections_.push_back("unknown SaveToken");
        return FakeServer::json({{"Error", "unknown SaveToken"}}, 400);
    }
    Upload& upload = it->second;
    if (static_cast<std::int64_t>(*index) >= upload.blocks) {
        rejections_.push_back("BlockIndex out of range");
        return FakeServer::json({{"Error", "BlockIndex out of range"}}, 400);
    }
    const std::uint64_t offset = *index * blockSize_;
    const std::uint64_t expected = std::min(blockSize_, upload.size - offset);
    if (data->content.size() != expected) {
        rejections_.push_back("block " + std::to_string(*index) + " has the wrong length");
        return FakeServer::json({{"Error", "wrong block length"}}, 400);
    }
    {
        std::fstream out(upload.file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(data->content.data(), static_cast<std::streamsize>(data->content.size()));
        if (!out)
            return FakeServer::json({{"Error", "cannot store the block"}}, 500);
    }
    const auto blockIndex = static_cast<std::int64_t>(*index);
    if (upload.running && blockIndex == upload.nextInOrder && !upload.received.count(blockIndex)) {
        upload.running->update(data->content.data(), data->content.size());
        ++upload.nextInOrder;
    } else {
        upload.running.reset(); // out of order or sent again: the merge reads the file
    }
    upload.received[blockIndex] = expected;
    return FakeServer::json({{"Status", 1}});
}

FakeServer::Reply FakeFileService::merge(const FakeServer::Request& request, std::optional<Fault> fault) {
    const auto policy = policyOf(request);
    if (!policy)
        return FakeServer::json({{"Error", "refused"}}, 400);
    const std::string token = memberText(*policy, "SaveToken");

    std::lock_guard lock(mutex_);
    const auto it = uploads_.find(token);
    if (it == uploads_.end()) {
        rejections_.push_back("unknown SaveToken");
        return FakeServer::json({{"Error", "unknown SaveToken"}}, 400);
    }
    Upload& upload = it->second;
    if (static_cast<std::int64_t>(upload.received.size()) != upload.blocks) {
        rejections_.push_back("blocks are missing");
        return FakeServer::json({{"Error", "blocks are missing"}}, 400);
    }
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(upload.file, ec);
    const std::string hash =
        upload.running ? upload.running->finalHex() : platform::crypto::md5HexOfFile(upload.file).value_or("");
    const std::string key = "FK" + std::to_string(next_++) + upload.hash.substr(0, 12);
    const auto file = storage_ / ("file-" + key);
    std::filesystem::rename(upload.file, file, ec);
    const std::string announcedHash = upload.hash;
    const std::uint64_t announcedSize = upload.size;
    uploads_.erase(it);
    if (ec || size != announcedSize || hash != announcedHash) {
        std::filesystem::remove(file, ec);
        rejections_.push_back("the merged file does not match FileSize and FileHash");
        return FakeServer::json({{"Error", "file does not match"}}, 400);
    }
    keysByHash_[announcedHash] = key;
    files_[key] = file;
    Json reply = {{"Status", 1}, {"FileKey", key}};
    if (fault == Fault::NullFileKey)
        reply["FileKey"] = nullptr;
    else if (fault == Fault::OmitFileKey)
        reply.erase("FileKey");
    return FakeServer::json(reply);
}
