#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);
// MD5 of a whole file, read in blocks; nullopt when it cannot be read or is not a regular file (a FIFO, a
// device or a folder is never read).
std::optional<std::string> md5HexOfFile(const std::filesystem::path& path);
// MD5 of `length` bytes of a regular file from `offset`, read in blocks; nullopt as above.
std::optional<std::string> md5HexOfRange(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t length);

// Incremental MD5 for callers that stream.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    void update(const void* data, std::size_t size);
    std::string finalHex();

private:
    void* ctx_;
};

std::string base64Encode(std::string_view bytes);
// nullopt when the text is not Base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform::crypto
