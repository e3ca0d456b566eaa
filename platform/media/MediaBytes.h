#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The whole of a regular file that a media stand-in reads into memory (a sound to play, a WAV input);
// nullopt with the reason in `error` when it is not a regular file, cannot be read, or is larger than the
// 2 GiB that a sound container can describe.
std::optional<std::vector<std::uint8_t>> readMediaBytes(const std::filesystem::path& file, std::string& error);

} // namespace platform
