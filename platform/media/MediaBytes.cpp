#include "platform/media/MediaBytes.h"

#include "platform/core/RegularFile.h"

namespace platform {

namespace {
constexpr std::uint64_t kMaxBytes = 1ull << 31;
}

std::optional<std::vector<std::uint8_t>> readMediaBytes(const std::filesystem::path& file, std::string& error) {
    auto in = RegularFile::open(file);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    if (in->size() > kMaxBytes) {
        error = file.string() + " is too large";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(in->size());
    for (std::size_t done = 0; done < bytes.size();) {
        const auto n = in->readAt(bytes.data() + done, bytes.size() - done, done);
        if (n <= 0) {
            error = "cannot read " + file.string();
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

} // namespace platform
