#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ImageView;
}

// The inline player of recorded answers, as the homework detail uses it: the media folder implements it
// (KWAudioTool) and supplies it at launch, so the detail plays answers without including that folder.
// A card's picture animates while its answer plays; its time label (KWAnswerTimeLabel) counts.
// Thread rules: main thread only.
class KWAnswerPlayer {
public:
    using Factory = std::function<std::shared_ptr<KWAnswerPlayer>()>;

    virtual ~KWAnswerPlayer() = default;
    // Plays (or resumes) the answer at `url` on the card whose picture is `picture`.
    virtual void setUserId(const std::string& url, const std::shared_ptr<platform::ImageView>& picture) = 0;
    virtual void pausePlay() = 0;
    // The answers were reloaded: the card of the current answer is now the one of `picture`.
    virtual void rebindToCard(const std::shared_ptr<platform::ImageView>& picture) = 0;

    // The running app's maker of players (a later one replaces the earlier).
    static void supply(Factory factory);
    // A new player; empty (and a console line) when no folder supplied one.
    static std::shared_ptr<KWAnswerPlayer> make();
};
