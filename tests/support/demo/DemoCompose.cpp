/*
 * Keeps photo uploads in memory and turns a composed post into a feed post. An upload runs init,
 * which hands out a SaveToken, then one bput per block, then mkfile, which joins the blocks,
 * checks their MD5 against the announced hash and serves the result on the FakeServer under a new
 * key. ExistFile lets a client skip uploading content whose hash already has a key. post looks
 * each file key up in the same maps before handing the post to DemoFeed::addPost, and one mutex
 * guards those maps and the counters.
 */
#include "tests/support/demo/DemoCompose.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "tests/support/demo/DemoRecords.h"

namespace {

using nlohmann::json;

// The request's policy: the JSON object its "Policy" field holds in Base64; null when it holds none.
json policyOf(const FakeServer::Request& request) {
    // A Policy that is not valid Base64, or whose text is not a JSON object, yields null, which
    // fileStep answers with Status 0.
    const auto decoded = platform::crypto::base64Decode(request.field("Policy"));
    if (!decoded)
        return nullptr;
    json policy = platform::json::parse(*decoded).value_or(nullptr);
    return policy.is_object() ? policy : json(nullptr);
}

// An empty type falls back to jpg, e.g. key "demo2" with type "" gives "/demo/files/demo2.jpg".
std::string filePath(const std::string& key, const std::string& extension) {
    return "/demo/files/" + key + "." + (extension.empty() ? "jpg" : extension);
}

} // namespace

DemoCompose::DemoCompose(DemoFeed& feed, FakeServer& server) : feed_(feed), server_(server) {}

bool DemoCompose::handlesFileStep(std::string_view endpoint) {
    return endpoint == "ExistFile" || endpoint == "init" || endpoint == "bput" || endpoint == "mkfile";
}

json DemoCompose::fileStep(std::string_view endpoint, const FakeServer::Request& request, const std::string& base) {
    std::lock_guard lock(mutex_);
    // ExistFile carries no policy, so it is answered before the policy check; every other step
    // needs one.
    if (endpoint == "ExistFile")
        return exist(request);
    const json policy = policyOf(request);
    if (!policy.is_object())
        return {{"Status", 0}};
    if (endpoint == "init")
        return init(policy, base);
    if (endpoint == "bput")
        return block(request, policy);
    return merge(policy);
}

json DemoCompose::exist(const FakeServer::Request& request) {
    // The client sends the whole-file MD5 as "filekey"; a hit means an earlier merge stored the
    // same content.
    auto found = keysByHash_.find(request.field("filekey"));
    if (found == keysByHash_.end())
        return {{"status", 0}};
    return {{"status", 1}, {"filekey", found->second}};
}

json DemoCompose::init(const json& policy, const std::string& base) {
    Upload upload;
    upload.hash = DemoRecords::text(policy, "FileHash");
    upload.type = DemoRecords::text(policy, "FileType");
    try {
        // std::stoll throws on an empty or non-numeric block count, which is answered as Status 0.
        upload.blocks = std::stoll(DemoRecords::text(policy, "FileBlocks"));
    } catch (const std::exception&) {
        return {{"Status", 0}};
    }
    if (upload.hash.empty() || upload.blocks <= 0)
        return {{"Status", 0}};
    // Tokens and file keys share next_, so with nothing in between, a first upload gets token
    // "demo-1" and, on merge, key "demo2".
    const std::string token = "demo-" + std::to_string(next_++);
    uploads_[token] = std::move(upload);
    return {{"Status", 1}, {"SaveToken", token}, {"Host", base}};
}

json DemoCompose::block(const FakeServer::Request& request, const json& policy) {
    auto upload = uploads_.find(DemoRecords::text(policy, "SaveToken"));
    const FakeServer::Part* data = request.part("FileData");
    if (upload == uploads_.end() || !data)
        return {{"Status", 0}};
    std::int64_t index = 0;
    try {
        index = std::stoll(DemoRecords::text(policy, "BlockIndex"));
    } catch (const std::exception&) {
        return {{"Status", 0}};
    }
    // Only indexes 0 to blocks-1 are taken; sending an index again replaces its earlier content.
    if (index < 0 || index >= upload->second.blocks)
        return {{"Status", 0}};
    upload->second.received[index] = data->content;
    return {{"Status", 1}};
}

json DemoCompose::merge(const json& policy) {
    auto upload = uploads_.find(DemoRecords::text(policy, "SaveToken"));
    if (upload == uploads_.end())
        return {{"Status", 0}};
    std::string whole;
    // Blocks are joined in index order; a missing one refuses the merge but keeps the upload, so
    // the block can still be sent and mkfile tried again.
    for (std::int64_t i = 0; i < upload->second.blocks; ++i) {
        auto piece = upload->second.received.find(i);
        if (piece == upload->second.received.end())
            return {{"Status", 0}};
        whole += piece->second;
    }
    const std::string hash = upload->second.hash;
    const std::string type = upload->second.type;
    // From here the upload is gone, so after a hash mismatch the same token cannot be used again.
    uploads_.erase(upload);
    if (platform::crypto::md5Hex(whole) != hash)
        return {{"Status", 0}};
    const std::string key = "demo" + std::to_string(next_++);
    keysByHash_[hash] = key;
    extensions_[key] = type;
    // Only "png" is served as image/png; every other type, empty included, is served as
    // image/jpeg.
    server_.on(filePath(key, type), FakeServer::text(whole, type == "png" ? "image/png" : "image/jpeg"));
    return {{"Status", 1}, {"FileKey", key}};
}

std::optional<std::string> DemoCompose::storedPath(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto stored = extensions_.find(key);
    if (stored == extensions_.end())
        return std::nullopt;
    return filePath(key, stored->second);
}

json DemoCompose::post(const FakeServer::Request& request, const DemoFeed::User& user, const std::string& head) {
    const std::string content = request.field("Content");
    json files = json::array();
    if (request.hasField("files")) {
        // A "files" field that is not a JSON array refuses the post, as does any entry without a
        // filekey this service stored.
        const json list = platform::json::parse(request.field("files")).value_or(nullptr);
        if (!list.is_array())
            return DemoRecords::refused();
        std::lock_guard lock(mutex_);
        for (const auto& entry : list) {
            const std::string key = entry.is_object() ? DemoRecords::text(entry, "filekey") : std::string();
            auto stored = extensions_.find(key);
            if (stored == extensions_.end())
                return DemoRecords::refused();
            // ffid counts up from kFirstFileId across all posts, so the first photo posted is
            // "1000", the next "1001"; both URLs hold the same server path, which the feed expands
            // with its base when shown.
            const std::string path = filePath(key, stored->second);
            // The feed tells a post's photos apart by a numeric id.
            files.push_back({{"ffid", std::to_string(kFirstFileId + nextFileId_++)},
                             {"filetype", DemoRecords::text(entry, "filetype")},
                             {"extension", stored->second},
                             {"smallurl", path},
                             {"bigurl", path}});
        }
    }
    // A post needs text or at least one file; an empty "files" array with no text is refused.
    if (content.empty() && files.empty())
        return DemoRecords::refused();
    json post = {{"userid", user.id},
                 {"gradeclass", request.field("GradeClass")},
                 {"head", head},
                 {"content", content},
                 {"files", std::move(files)}};
    if (!feed_.addPost(std::move(post)))
        return DemoRecords::refused();
    return {{"state", "1"}};
}
