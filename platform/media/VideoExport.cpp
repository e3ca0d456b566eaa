#include "platform/media/VideoExport.h"

#include "platform/core/Dispatch.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/WritableFile.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/VideoCodecModule.h"

#include <system_error>

namespace platform {

namespace {

// The FFmpeg libraries and the hundred-odd libraries they bring would take the loader longer than the rest
// of the app's start-up; they are loaded with the codec module on the first video read instead.
const VideoCodecModule& videoModule() {
    static const VideoCodecModule* const loaded = [] {
        static SharedLibrary library(HQ_VIDEO_CODEC_MODULE);
        return library.function<const VideoCodecModule*()>("hqVideoCodecModule")();
    }();
    return *loaded;
}

} // namespace

std::vector<std::string> VideoExport::compatiblePresets(const std::filesystem::path& source) {
    if (!videoModule().isVideo(source))
        return {};
    return {kPresetHighestQuality, kPresetMediumQuality, "AVAssetExportPresetLowQuality"};
}

std::string VideoExport::exportNow(const std::filesystem::path& source, const std::filesystem::path& output,
                                   const std::string& preset) {
    if (preset != kPresetMediumQuality)
        return "the preset " + preset + " is not offered";
    std::error_code ec;
    if (std::filesystem::exists(output, ec))
        return output.string() + " exists already";
    std::filesystem::path part = output;
    part += ".part.mp4";
    // A new file opened here, never through a link planted at the name, and handed to the codec as a
    // descriptor.
    auto file = WritableFile::open(part, WritableFile::Mode::Fresh);
    if (!file)
        return "cannot write " + part.string();
    std::string error = videoModule().exportMedium(source, file->descriptor());
    if (!file->close() && error.empty())
        error = "cannot write " + part.string();
    if (error.empty()) {
        std::filesystem::rename(part, output, ec);
        if (ec)
            error = "cannot move the export into place: " + ec.message();
    }
    if (!error.empty())
        std::filesystem::remove(part, ec);
    return error;
}

void VideoExport::exportAsync(std::filesystem::path source, std::filesystem::path output, std::string preset,
                              Completion completion) {
    detachThread([source = std::move(source), output = std::move(output), preset = std::move(preset),
                  completion = std::move(completion)] {
        std::string error = exportNow(source, output, preset);
        if (completion)
            completion(error.empty() ? Status::Completed : Status::Failed, error);
    });
}

std::optional<double> VideoExport::duration(const std::filesystem::path& source) {
    return videoModule().duration(source);
}

std::shared_ptr<Image> VideoExport::still(const std::filesystem::path& source, double seconds, int maxWidth,
                                          int maxHeight) {
    auto picture = videoModule().still(source, seconds, maxWidth, maxHeight);
    if (picture.rgb.empty())
        return nullptr;
    Image::Bytes png = ImageCodec::pngFromRgb(picture.rgb.data(), picture.width, picture.height, picture.width * 3);
    return png.empty() ? nullptr : Image::fromData(std::move(png));
}

} // namespace platform
