#pragma once

#include "platform/media/AudioPlayerDelegate.h"
#include "ui/KWAnswerPlayer.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class AudioPlayer;
class FormRequest;
class ImageView;
} // namespace platform
class KWAnswerTimeLabel;

// The inline player of the recorded answers of an audio homework: the answer card's picture animates and
// its time label (tag 1024, two superviews above the picture) counts while the answer plays. A remote answer
// is fetched into Documents first, under a plain name taken from its address (KWDocumentsFile); one that is
// already there plays at once; the same answer tapped again resumes. Every local copy it used is removed
// when the tool goes.
//
// A failed download forgets the answer, so the next tap on it downloads again. When the detail reloads its
// answers it gives the tool the new card of the answer with rebindToCard(), and playback goes on there.
//
// Thread rules: main thread only; a download's reply does nothing once the tool is gone.
class KWAudioTool : public KWAnswerPlayer,
                    public platform::AudioPlayerDelegate,
                    public std::enable_shared_from_this<KWAudioTool> {
public:
    static constexpr double kPlayDelay = 0.1;
    static constexpr float kVolume = 10.0f;

    static std::shared_ptr<KWAudioTool> create() { return std::make_shared<KWAudioTool>(); }
    KWAudioTool();
    ~KWAudioTool() override;

    // Plays (or resumes) the answer at `url` on the card whose picture is `imageView`.
    void setUserId(const std::string& url, const std::shared_ptr<platform::ImageView>& imageView) override;
    void pausePlay() override;
    // The answers were reloaded: the card of the current answer is now the one of `imageView`.
    void rebindToCard(const std::shared_ptr<platform::ImageView>& imageView) override;

    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;

    const std::string& mp3url1() const { return mp3url1_; }
    const std::filesystem::path& url() const { return url_; }
    const std::set<std::filesystem::path>& localFiles() const { return set_; }
    const std::shared_ptr<platform::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    bool isDownloading() const { return download_ != nullptr; }

private:
    static std::shared_ptr<KWAnswerTimeLabel> timeLabelOf(const std::shared_ptr<platform::ImageView>& imageView);
    void play();
    void download();
    // Plays the local copy at url_.
    void playKept();
    void makePlayer();

    std::string mp3url1_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<KWAnswerTimeLabel> timeLabel_;
    std::filesystem::path url_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer_;
    std::set<std::filesystem::path> set_;
    std::shared_ptr<platform::FormRequest> download_;
};
