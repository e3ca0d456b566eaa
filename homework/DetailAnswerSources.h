#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ActionSheet.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

// Where a student's answer to a homework comes from, offered by the homework detail in a sheet by the
// homework's kind: a camera photo or the album picker's photos ("21"), a camera movie or one album video
// ("23"), the recorder or the list of recordings ("22"). The media screens are made by class name; what the
// camera takes goes to the answer preview ("ImageSeeViewController"): a movie by "videoUrl", a photo by the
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

    explicit DetailAnswerSources(Show show) : show_(std::move(show)) {}

    // The sheet of the kind's sources over the key window; nothing for a kind without any.
    void offer(const std::string& buttonTag);

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

private:
    void open(const std::string& className, const platform::Json& properties, const std::string& title = {},
              bool animated = true);
    void takeWithCamera(bool video);
    void openRecordingList();

    Show show_;
    // The list of recordings, made once and shown again.
    std::shared_ptr<platform::ViewController> soundList_;
};
