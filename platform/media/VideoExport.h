#pragma once

#include "platform/ui/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Video files through the FFmpeg libraries, as the phone's media framework offers them: which export
// presets a file allows, its export to MPEG-4 at medium quality, its duration and a still picture of it.
//
// Medium quality: the picture is scaled down to fit 480 by 360 pixels (never enlarged, even sizes) and
// encoded as MPEG-4 part 2 at about 700 kbit/s; an AAC or MP3 sound track is copied unchanged, any other
// sound is left out. The output is written next to its final name and moved into place only when whole,
// so a failed export leaves no file behind.
//
// Thread rules: every function may run on any thread; exportAsync runs the export on a detached thread
// of its own and calls the completion there, as the platform's exporter does.
class VideoExport {
public:
    static constexpr const char* kPresetHighestQuality = "AVAssetExportPresetHighestQuality";
    static constexpr const char* kPresetMediumQuality = "AVAssetExportPresetMediumQuality";
    static constexpr int kMediumWidth = 480;
    static constexpr int kMediumHeight = 360;

    enum class Status { Completed, Failed, Cancelled };
    using Completion = std::function<void(Status status, const std::string& error)>;

    // The presets an export of the file may use: every preset when the file holds a video track that
    // can be decoded, none otherwise.
    static std::vector<std::string> compatiblePresets(const std::filesystem::path& source);

    // Exports `source` to `output` as MPEG-4 with the medium-quality preset; the preset names are those
    // of compatiblePresets. An unknown preset, an unreadable source or an existing output fails.
    static void exportAsync(std::filesystem::path source, std::filesystem::path output, std::string preset,
                            Completion completion);
    // The same, waiting for the end; "" on success, else why it failed.
    static std::string exportNow(const std::filesystem::path& source, const std::filesystem::path& output,
                                 const std::string& preset);

    // The length of the video in seconds; nullopt when the file is not a video.
    static std::optional<double> duration(const std::filesystem::path& source);
    // The first picture at or after `seconds`, as PNG, its pixel size fitted into maxWidth by maxHeight
    // (never enlarged); nothing when the file is not a video.
    static std::shared_ptr<Image> still(const std::filesystem::path& source, double seconds = 0, int maxWidth = 640,
                                        int maxHeight = 1136);
};

} // namespace platform
