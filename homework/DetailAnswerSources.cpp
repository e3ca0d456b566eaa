#include "homework/DetailAnswerSources.h"

#include "platform/core/WritableFile.h"
#include "platform/media/Camera.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/KWCameraCheck.h"
#include "ui/KWScreenRegistry.h"

#include <filesystem>
#include <vector>

using namespace platform;

namespace {

constexpr const char* kCancelTitle = "取消";
constexpr const char* kAlbumChoice = "从手机选择";

Json pickerLimits(int photos, int videos) {
    return {{"maximumNumberOfSelectionPhoto", photos}, {"maximumNumberOfSelectionVideo", videos}};
}

// The movie's still beside it, as a PNG file; "" when none could be made.
std::string stillFile(const std::filesystem::path& movie, int pixels) {
    auto still = VideoExport::still(movie, 1, pixels, pixels);
    if (!still || !still->data())
        return {};
    auto path = movie;
    path.replace_extension(".png");
    return WritableFile::save(path, still->data()->data(), still->data()->size()) ? path.string() : std::string();
}

} // namespace

DetailAnswerSources::Screens DetailAnswerSources::answerScreens() {
    return {"FenkAssetsPickerControllerOne", "KWSoundLocalViewController", "KWSoundFromListViewController",
            "ImageSeeViewController", 0};
}

DetailAnswerSources::Screens DetailAnswerSources::publishScreens() {
    return {"FenkAssetsPickerController", "SoundViewController", "SoundlistViewController", "KWImageSeeViewController",
            120};
}

void DetailAnswerSources::offer(const std::string& buttonTag, const std::shared_ptr<View>& photoSheetHost) {
    int tag = 0;
    std::string first;
    if (buttonTag == "21") {
        tag = kPhotoSheetTag;
        first = "拍摄照片";
    } else if (buttonTag == "23") {
        tag = kVideoSheetTag;
        first = "拍摄录像";
    } else if (buttonTag == "22") {
        tag = kAudioSheetTag;
        first = "录制声音";
    } else {
        return;
    }
    auto sheet = std::make_shared<ActionSheet>("", weak_from_this(), std::optional<std::string>(kCancelTitle),
                                               std::nullopt, std::vector<std::string>{first, kAlbumChoice});
    sheet->setTag(tag);
    if (tag == kPhotoSheetTag && photoSheetHost)
        sheet->showInView(photoSheetHost);
    else if (auto window = Application::shared().keyWindow())
        sheet->showInView(window);
}

void DetailAnswerSources::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    if (index < 0 || index == sheet.cancelButtonIndex())
        return;
    const bool first = index == sheet.firstOtherButtonIndex();
    switch (sheet.tag()) {
    case kPhotoSheetTag:
        if (first)
            takeWithCamera(false);
        else
            open(screens_.albumPicker, pickerLimits(100, 0));
        break;
    case kVideoSheetTag:
        if (first)
            takeWithCamera(true);
        else
            open(screens_.albumPicker, pickerLimits(0, 1));
        break;
    case kAudioSheetTag:
        if (first)
            open(screens_.recorder, Json::object(), "录音");
        else
            openRecordingList();
        break;
    default:
        break;
    }
}

void DetailAnswerSources::open(const std::string& className, const Json& properties, const std::string& title,
                               bool animated) {
    auto screen = KWScreenRegistry::shareInstance()->make(className, properties);
    if (!screen)
        return;
    if (!title.empty())
        screen->setTitle(title);
    show_(screen, animated);
}

void DetailAnswerSources::openRecordingList() {
    if (!soundList_)
        soundList_ = KWScreenRegistry::shareInstance()->make(screens_.recordingList);
    // Shown already: a second push of the same screen would put it twice on the stack.
    if (!soundList_ || soundList_->navigationController())
        return;
    soundList_->setTitle("录音列表");
    show_(soundList_, true);
}

void DetailAnswerSources::takeWithCamera(bool video) {
    // Without a camera the movie item says what the photo item says.
    if (!KWCameraCheck::availableOrAlert())
        return;
    // The camera's movie kind is asked for by name, never by its place in a list of kinds.
    const Camera::Media media = video ? Camera::Media::Video : Camera::Media::Photo;
    Camera::take(media, [weak = weak_from_this(), video](const Camera::Result& result) {
        auto self = weak.lock();
        if (!self || result.cancelled)
            return;
        Json properties = Json::object();
        if (video) {
            properties["videoUrl"] = result.videoFile.string();
            if (self->screens_.movieStillPixels > 0)
                if (auto still = stillFile(result.videoFile, self->screens_.movieStillPixels); !still.empty())
                    properties["_image"] = still;
        } else if (result.image) {
            properties["_image"] = result.image->path().string();
        }
        // The movie's preview comes without animation, the photo's with.
        self->open(self->screens_.cameraPreview, properties, {}, !video);
    });
}
