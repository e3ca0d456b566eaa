#pragma once

#include "platform/ui/View.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class Image;

// The platform's movie player, without a screen or a sound device: it plays the video file that a
// "file://" address names. Its view shows the video's first picture (nothing when the address names no
// readable video) and is the player's own control: a tap starts playing, the next one pauses. Playing is
// a state; nothing is decoded beyond the duration and the picture.
//
// Thread rules: main thread only.
class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
    struct Key {
        explicit Key() = default;
    };

public:
    enum class PlaybackState { Stopped, Playing, Paused };

    // A player of the address; only a local file address ever plays.
    static std::shared_ptr<MoviePlayerController> create(std::string contentUrl);
    MoviePlayerController(Key, std::string contentUrl);

    const std::string& contentURL() const { return contentUrl_; }
    // The local file the address names; empty when it is not a local file address.
    const std::filesystem::path& file() const { return file_; }

    bool shouldAutoplay() const { return shouldAutoplay_; }
    void setShouldAutoplay(bool on) { shouldAutoplay_ = on; }

    // The view the holder places; made with the player.
    const std::shared_ptr<View>& view() const { return view_; }

    // Reads the video's duration and first picture; starts playing when autoplay is on. A file that is
    // missing or not a video leaves the player unprepared and the view empty.
    void prepareToPlay();
    bool isPreparedToPlay() const { return prepared_; }
    double duration() const { return duration_; }
    // The picture the view shows.
    const std::shared_ptr<Image>& picture() const { return picture_; }

    // Plays when prepared; nothing otherwise.
    void play();
    void pause();
    void stop();
    PlaybackState playbackState() const { return state_; }

private:
    friend class MoviePlayerView;
    void togglePlaying();

    std::string contentUrl_;
    std::filesystem::path file_;
    std::shared_ptr<View> view_;
    std::shared_ptr<Image> picture_;
    bool shouldAutoplay_ = true;
    bool prepared_ = false;
    double duration_ = 0;
    PlaybackState state_ = PlaybackState::Stopped;
};

} // namespace platform
