#pragma once

#include "platform/media/AudioPlayerDelegate.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class AudioPlayer;
class Button;
class Label;
class TimerLabel;
} // namespace platform

// What both players of a local MP3 recording do (SoundPlayViewController of the publish flow,
// KWSoundPlayViewController of the resource library and the homework answer): the green page with a play
// button over the disc, a count-down of the remaining time on the clock, and a use button that each
// player gives its own meaning. A new player is made on the file each time the screen is about to be shown.
//
// Thread rules: main thread only.
class KWRecordingPlayerViewController : public UIViewControllerExtend, public platform::AudioPlayerDelegate {
public:
    static constexpr const char* kPausedPicture = "播放_1";
    static constexpr const char* kPlayingPicture = "暂停1_1";
    static constexpr const char* kUsePicture = "录音-上传按钮";
    static constexpr float kVolume = 10.0f; // as the screens ask, above the nominal 1.0

    KWRecordingPlayerViewController();
    ~KWRecordingPlayerViewController() override;

    const std::string& _strPathUrl() const { return strPathUrl_; }
    void set_strPathUrl(std::string path) { strPathUrl_ = std::move(path); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Makes the player on the file and sets the count-down to its duration.
    void initWithRecoder(const std::string& path);
    // The play button: play or pause.
    void play_mp3();
    void reBack();

    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const std::string& error) override;

    const std::shared_ptr<platform::AudioPlayer>& audioPlayer() const { return audioPlayer_; }

protected:
    // The use button's action.
    virtual void useButtonTapped() = 0;
    // SoundViewController's player keeps the device awake all the time it is shown; the library's player
    // only while it plays, and stops playing when it leaves.
    virtual bool awakeWhileShown() const = 0;
    // The library's player shows the disc picture under its play button; the publish flow's does not.
    virtual bool showsDisc() const { return false; }
    // Extra views of a player, added after the common ones.
    virtual void addOwnViews() {}
    // Called each time the screen is about to be shown, before the player is made.
    virtual void prepareToAppear() {}
    void stopPlayer();
    const std::shared_ptr<platform::Button>& useButton() const { return btnStop_; }

private:
    std::string strPathUrl_;
    std::shared_ptr<platform::Button> btn_;
    std::shared_ptr<platform::Button> btnStop_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::TimerLabel> mzTimeLable_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer_;
};
