// The chunked file service's work for one file with the least the client can do, as the uploader's
// benchmark baseline: one process, one libcurl handle (its connection reused), the whole-file MD5, the
// exist check, init, then each 10 MiB block read once into memory, hashed and sent with its signed policy
// as "FileData" to "/block/bput", then the merge. The same requests as KWChunkedUploader sends; prints the
// merge's "FileKey".
//
//   upload_baseline FILE SERVICE-BASE SIGNING-KEY

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kBlockSize = 10485760;

std::string hex(const unsigned char* bytes, unsigned length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

class Md5 {
public:
    Md5() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr); }
    ~Md5() { EVP_MD_CTX_free(ctx_); }
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    void update(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_, data, size); }
    std::string hexDigest() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_DigestFinal_ex(ctx_, digest, &length);
        return hex(digest, length);
    }

private:
    EVP_MD_CTX* ctx_;
};

std::string md5(std::string_view text) {
    Md5 md5;
    md5.update(text.data(), text.size());
    return md5.hexDigest();
}

std::string base64(std::string_view text) {
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string now() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    return std::to_string(ms.count());
}

bool readAt(int fd, char* into, std::size_t size, std::uint64_t offset) {
    for (std::size_t got = 0; got < size;) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

class Client {
public:
    explicit Client(std::string key) : key_(std::move(key)), easy_(curl_easy_init()) {
        headers_ = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply_);
    }
    ~Client() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // A URL-encoded form; the reply as JSON (null when it is not).
    nlohmann::json form(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string body;
        for (const auto& [name, value] : fields) {
            char* escaped = curl_easy_escape(easy_, value.data(), static_cast<int>(value.size()));
            body += (body.empty() ? "" : "&") + name + "=" + escaped;
            curl_free(escaped);
        }
        curl_easy_setopt(easy_, CURLOPT_MIMEPOST, nullptr);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.c_str());
        return perform(url);
    }

    // The signed policy, then the block as "FileData", in one multipart body.
    nlohmann::json block(const std::string& url, const nlohmann::json& policy, std::string_view data) {
        curl_mime* mime = curl_mime_init(easy_);
        for (const auto& [name, value] : signedFields(policy)) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, "FileData");
        curl_mime_filename(part, now().c_str());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_data(part, data.data(), data.size());
        curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime);
        auto reply = perform(url);
        curl_easy_setopt(easy_, CURLOPT_MIMEPOST, nullptr);
        curl_mime_free(mime);
        return reply;
    }

    std::vector<std::pair<std::string, std::string>> signedFields(const nlohmann::json& policy) const {
        const std::string text = base64(policy.dump());
        return {{"Policy", text}, {"Signature", md5(text + key_)}, {"Time", now()}};
    }

private:
    nlohmann::json perform(const std::string& url) {
        reply_.clear();
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(easy_) != CURLE_OK)
            return nullptr;
        return nlohmann::json::parse(reply_, nullptr, false);
    }

    std::string key_;
    CURL* easy_;
    curl_slist* headers_;
    std::string reply_;
};

int fail(const char* step, const nlohmann::json& reply) {
    std::fprintf(stderr, "upload_baseline: %s said: %s\n", step, reply.dump().c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: upload_baseline FILE SERVICE-BASE SIGNING-KEY\n");
        return 2;
    }
    const std::string base = argv[2];
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return 1;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const auto blocks = (size + kBlockSize - 1) / kBlockSize;
    std::vector<char> buffer(kBlockSize);

    Md5 whole;
    for (std::uint64_t offset = 0; offset < size; offset += kBlockSize) {
        const std::size_t length = static_cast<std::size_t>(std::min(kBlockSize, size - offset));
        if (!readAt(fd, buffer.data(), length, offset))
            return 1;
        whole.update(buffer.data(), length);
    }
    const std::string fileHash = whole.hexDigest();

    curl_global_init(CURL_GLOBAL_DEFAULT);
    int rc = 0;
    {
        Client client(argv[3]);
        auto reply = client.form(base + "/Upload/ExistFile", {{"filekey", fileHash}});
        if (!reply.is_object() || reply.value("status", -1) != 0)
            return fail("the exist check", reply);

        const nlohmann::json init = {{"Expiration", now()},
                                     {"FileSize", std::to_string(size)},
                                     {"FileBlocks", std::to_string(blocks)},
                                     {"FileHash", fileHash},
                                     {"FileType", "mp4"}};
        reply = client.form(base + "/block/init", client.signedFields(init));
        if (!reply.is_object() || !reply.contains("SaveToken") || !reply.contains("Host"))
            return fail("init", reply);
        const std::string token = reply["SaveToken"], host = reply["Host"];

        for (std::uint64_t i = 0; i < blocks; ++i) {
            const std::uint64_t offset = i * kBlockSize;
            const std::size_t length = static_cast<std::size_t>(std::min(kBlockSize, size - offset));
            if (!readAt(fd, buffer.data(), length, offset))
                return 1;
            const std::string_view data(buffer.data(), length);
            const nlohmann::json policy = {{"Expiration", now()},
                                           {"SaveToken", token},
                                           {"BlockIndex", std::to_string(i)},
                                           {"BlockHash", md5(data)}};
            reply = client.block(host + "/block/bput", policy, data);
            if (!reply.is_object() || !reply.contains("Status"))
                return fail("a block", reply);
        }

        reply = client.form(host + "/block/mkfile", client.signedFields({{"Expiration", now()}, {"SaveToken", token}}));
        if (!reply.is_object() || !reply["FileKey"].is_string())
            rc = fail("the merge", reply);
        else
            std::printf("%s\n", reply["FileKey"].get<std::string>().c_str());
    }
    curl_global_cleanup();
    ::close(fd);
    return rc;
}
