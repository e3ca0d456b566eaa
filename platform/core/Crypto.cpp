#include "platform/core/Crypto.h"

#include "platform/core/RegularFile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <vector>

namespace platform::crypto {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20; // files are hashed 1 MiB at a time

std::string toHex(const unsigned char* bytes, unsigned int size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(std::size_t{size} * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 0x0f]);
    }
    return hex;
}

EVP_MD_CTX* context(void* p) {
    return static_cast<EVP_MD_CTX*>(p);
}

// Hashes up to `length` bytes from `offset`, stopping early at the end of the file. Only a regular file is
// read: a FIFO, a device or a folder gives nullopt at once.
std::optional<std::string> hashFile(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t length) {
    const auto file = RegularFile::open(path);
    if (!file)
        return std::nullopt;
    Md5 md5;
    std::vector<char> buffer(kBlockSize);
    std::uint64_t position = offset;
    std::uint64_t left = length;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const ssize_t n = file->readAt(buffer.data(), want, position);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        md5.update(buffer.data(), static_cast<std::size_t>(n));
        position += static_cast<std::uint64_t>(n);
        left -= static_cast<std::uint64_t>(n);
    }
    return md5.finalHex();
}

} // namespace

Md5::Md5() : ctx_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(context(ctx_), EVP_md5(), nullptr);
}

Md5::~Md5() {
    EVP_MD_CTX_free(context(ctx_));
}

void Md5::update(const void* data, std::size_t size) {
    if (size > 0)
        EVP_DigestUpdate(context(ctx_), data, size);
}

std::string Md5::finalHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context(ctx_), digest, &size);
    // Ready for the next message, so a second call does not read a finished context.
    EVP_DigestInit_ex(context(ctx_), EVP_md5(), nullptr);
    return toHex(digest, size);
}

std::string md5Hex(std::string_view bytes) {
    Md5 md5;
    md5.update(bytes.data(), bytes.size());
    return md5.finalHex();
}

std::optional<std::string> md5HexOfFile(const std::filesystem::path& path) {
    return hashFile(path, 0, UINT64_MAX);
}

std::optional<std::string> md5HexOfRange(const std::filesystem::path& path, std::uint64_t offset,
                                         std::uint64_t length) {
    return hashFile(path, offset, length);
}

std::string base64Encode(std::string_view bytes) {
    // EVP_EncodeBlock takes an int length: encode in slices that are a multiple of 3 bytes.
    constexpr std::size_t kSlice = std::size_t{3} << 20;
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, bytes.size() - at);
        const std::size_t start = out.size();
        out.resize(start + (n + 2) / 3 * 4 + 1);
        const int written =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n));
        out.resize(start + static_cast<std::size_t>(written));
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Strict: the standard alphabet, a length that is a multiple of 4, and at most two '=' at the end.
    // (EVP_DecodeBlock alone would skip white space and keep the padding's zero bytes.)
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return std::nullopt;
    }
    std::string out;
    constexpr std::size_t kSlice = std::size_t{4} << 20;
    for (std::size_t at = 0; at < text.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, text.size() - at);
        const std::size_t start = out.size();
        out.resize(start + n / 4 * 3);
        const int written =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                            reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<int>(n));
        if (written < 0)
            return std::nullopt;
        out.resize(start + static_cast<std::size_t>(written));
    }
    out.erase(out.size() - padding); // the zero bytes decoded from the padding
    return out;
}

} // namespace platform::crypto
