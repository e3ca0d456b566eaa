#include "platform/media/Camera.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/WritableFile.h"
#include "platform/media/Asset.h"

#include <system_error>

namespace platform {

bool Camera::isAvailable() {
    return Context::current().config().string(kAvailabilityKey) != kNoCamera;
}

void Camera::take(Media media, Completion completion) {
    auto& context = Context::current();
    const std::filesystem::path source = context.config().string(media == Media::Photo ? kPhotoKey : kVideoKey);
    Result result;
    std::error_code ec;
    if (isAvailable() && !source.empty() && std::filesystem::is_regular_file(source, ec)) {
        if (media == Media::Photo && Asset::isPictureFile(source)) {
            result.image = Image::fromFile(source);
            result.cancelled = !result.image;
        } else if (media == Media::Video && Asset::isVideoFile(source)) {
            // The phone's recording is a new file of the app's own, which the app may move or delete.
            // A free name (a link there counts as taken), written never through a link.
            std::filesystem::path copy;
            for (int n = 1; copy.empty() || RegularFile::isOccupied(copy); ++n)
                copy = context.sandbox().tmp() / ("capture-" + std::to_string(n) + source.extension().string());
            std::filesystem::create_directories(copy.parent_path(), ec);
            const auto from = RegularFile::open(source);
            auto to = WritableFile::open(copy);
            if (from && to && to->copyFrom(*from) && to->close()) {
                result.videoFile = copy;
                result.cancelled = false;
            } else if (to) {
                std::filesystem::remove(copy, ec);
            }
        }
    }
    context.runLoop().post([completion = std::move(completion), result = std::move(result)] {
        if (completion)
            completion(result);
    });
}

} // namespace platform
