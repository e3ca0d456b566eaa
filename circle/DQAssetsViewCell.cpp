/*
 * Grid cell for the asset picker: builds its KWAssetGridCell with the video icon and a check mark
 * chosen by system version, and composes the spoken label from the cell's asset only when asked.
 */
#include "circle/DQAssetsViewCell.h"

#include "platform/core/DateFormatter.h"
#include "platform/media/Asset.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"

#include <chrono>

using namespace platform;

namespace {

const char* checkedPicture() {
    return DeviceProfile::current().systemVersion() < 7 ? DQAssetsViewCell::kCheckedMarkBefore7
                                                        : DQAssetsViewCell::kCheckedMark;
}

} // namespace

DQAssetsViewCell::DQAssetsViewCell(const Rect& frame)
    : KWAssetGridCell(frame, Pictures{kVideoIcon, checkedPicture(), "", 0}) {}

std::string DQAssetsViewCell::accessibilityLabel() const {
    if (!asset())
        return "";
    // Read only when asked: a video's size needs its first picture.
    const Size size = asset()->pixelSize();
    // Seconds since the epoch as a double, the form passed to DateFormatter::styled.
    const double taken = std::chrono::duration<double>(asset()->date().time_since_epoch()).count();
    // A square asset counts as Portrait, since the test is width <= height.
    return std::string(asset()->isPhoto() ? "Photo" : "Video") + ", " +
           (size.width <= size.height ? "Portrait" : "Landscape") + ", " +
           DateFormatter::styled(taken, DateFormatter::Style::Medium, DateFormatter::Style::Short, true);
}
