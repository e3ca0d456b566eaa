#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the video codec module (VideoCodecModule.cpp, linked with the FFmpeg libraries and nothing of ours)
// offers VideoExport, as VideoExport.h describes its operations.
struct VideoCodecModule {
    // A picture as packed 8-bit RGB rows; empty when there is none.
    struct Still {
        std::vector<std::uint8_t> rgb;
        int width = 0;
        int height = 0;
    };

    // Whether the file holds a video track that can be decoded.
    bool (*isVideo)(const std::filesystem::path& source);
    // Writes the medium-quality MPEG-4 export of `source` to the open file `output` (a descriptor the caller
    // opened for writing and seeking, and still owns); "" on success, else why it failed.
    std::string (*exportMedium)(const std::filesystem::path& source, int output);
    std::optional<double> (*duration)(const std::filesystem::path& source);
    Still (*still)(const std::filesystem::path& source, double seconds, int maxWidth, int maxHeight);
};

} // namespace platform

// The module's one exported function.
extern "C" const platform::VideoCodecModule* hqVideoCodecModule();
