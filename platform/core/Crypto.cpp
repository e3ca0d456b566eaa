#include "platform/core/Crypto.h"

#include "platform/core/RegularFile.h"

#include <nettle/base64.h>
#include <nettle/md5.h>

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

md5_ctx* context(void* p) {
    return static_cast<md5_ctx*>(p);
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

Md5::Md5() : ctx_(new md5_ctx) {
    md5_init(context(ctx_));
}

Md5::~Md5() {
    delete context(ctx_);
}

void Md5::update(const void* data, std::size_t size) {
    if (size > 0)
        md5_update(context(ctx_), size, static_cast<const std::uint8_t*>(data));
}

std::string Md5::finalHex() {
    unsigned char digest[MD5_DIGEST_SIZE];
    // Also starts the context afresh, so a second call hashes the next message.
    md5_digest(context(ctx_), MD5_DIGEST_SIZE, digest);
    return toHex(digest, MD5_DIGEST_SIZE);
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
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Strict: the standard alphabet, a length that is a multiple of 4, and at most two '=' at the end.
    // (The library's decoder alone would skip white space.)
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
    std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t written = 0;
    if (!base64_decode_update(&ctx, &written, reinterpret_cast<std::uint8_t*>(out.data()), text.size(), text.data()) ||
        !base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(written);
    return out;
}

} // namespace platform::crypto
