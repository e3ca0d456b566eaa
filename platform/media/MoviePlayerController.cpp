#include "platform/media/MoviePlayerController.h"

#include "platform/core/Url.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/Image.h"

#include <fmt/format.h>

namespace platform {

// The player's view: the video's picture, and a tap that starts or pauses playing.
class MoviePlayerView : public View {
public:
    explicit MoviePlayerView(std::weak_ptr<MoviePlayerController> player) : player_(std::move(player)) {}
    std::string className() const override { return "MoviePlayerView"; }

protected:
    bool handleTap(Point, int) override {
        auto player = player_.lock();
        if (!player || !player->isPreparedToPlay())
            return false;
        player->togglePlaying();
        return true;
    }
    std::string describeContent() const override {
        auto player = player_.lock();
        if (!player)
            return {};
        const char* state = player->playbackState() == MoviePlayerController::PlaybackState::Playing  ? "playing"
                            : player->playbackState() == MoviePlayerController::PlaybackState::Paused ? "paused"
                                                                                                      : "stopped";
        if (!player->isPreparedToPlay())
            return "movie=(none)";
        return fmt::format("movie={} {}", player->file().filename().string(), state);
    }

private:
    std::weak_ptr<MoviePlayerController> player_;
};

std::shared_ptr<MoviePlayerController> MoviePlayerController::create(std::string contentUrl) {
    auto player = std::make_shared<MoviePlayerController>(Key{}, std::move(contentUrl));
    player->view_ = std::make_shared<MoviePlayerView>(player);
    return player;
}

MoviePlayerController::MoviePlayerController(Key, std::string contentUrl)
    : contentUrl_(std::move(contentUrl)), file_(url::filePath(contentUrl_)) {}

void MoviePlayerController::prepareToPlay() {
    if (prepared_ || file_.empty())
        return;
    const auto duration = VideoExport::duration(file_);
    if (!duration)
        return;
    duration_ = *duration;
    picture_ = VideoExport::still(file_);
    prepared_ = true;
    if (shouldAutoplay_)
        play();
}

void MoviePlayerController::play() {
    if (prepared_)
        state_ = PlaybackState::Playing;
}

void MoviePlayerController::pause() {
    if (state_ == PlaybackState::Playing)
        state_ = PlaybackState::Paused;
}

void MoviePlayerController::stop() {
    state_ = PlaybackState::Stopped;
}

void MoviePlayerController::togglePlaying() {
    if (state_ == PlaybackState::Playing)
        pause();
    else
        play();
}

} // namespace platform
