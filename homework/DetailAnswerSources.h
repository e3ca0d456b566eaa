#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ActionSheet.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class View;
class ViewController;
} // namespace platform

// Where media come from, offered in a sheet by kind: a camera photo or the album picker's photos ("21"), a
// camera movie or one album video ("23"), the recorder or the list of recordings ("22"). The homework detail
// offers them for a student's answer (answerScreens), the publish screen for a teacher's attachments
// (publishScreens). The media screens are made by class name; what the camera takes goes to the preview: a
// movie by "videoUrl" (with its still's file as "_image" when the screen set asks for one), a photo by the
// picture's file as "_image".
// Thread rules: main thread only.
class DetailAnswerSources : public platform::ActionSheetDelegate,
                            public std::enable_shared_from_this<DetailAnswerSources> {
public:
    static constexpr int kPhotoSheetTag = 2000;
    static constexpr int kVideoSheetTag = 3000;
    static constexpr int kAudioSheetTag = 1000;

    // Pushes a screen onto the detail's navigation controller (its bottom bar hidden, its view white).
    using Show = std::function<void(const std::shared_ptr<platform::ViewController>& screen, bool animated)>;

    // The screens one opener uses.
    struct Screens {
        std::string albumPicker;
        std::string recorder;
        std::string recordingList;
        std::string cameraPreview;
        // The longer side of the still made of a camera movie for the preview; 0: none.
        int movieStillPixels = 0;
    };
    static Screens answerScreens();
    static Screens publishScreens();

    explicit DetailAnswerSources(Show show, Screens screens = answerScreens())
        : show_(std::move(show)), screens_(std::move(screens)) {}

    // The sheet of the kind's sources over the key window, the photo sheet over `photoSheetHost` when one is
    // given; nothing for a kind without any.
    void offer(const std::string& buttonTag, const std::shared_ptr<platform::View>& photoSheetHost = nullptr);

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

private:
    void open(const std::string& className, const platform::Json& properties, const std::string& title = {},
              bool animated = true);
    void takeWithCamera(bool video);
    void openRecordingList();

    Show show_;
    Screens screens_;
    // The list of recordings, made once and shown again.
    std::shared_ptr<platform::ViewController> soundList_;
};
