#pragma once

// The time label of an audio answer card (view tag 1024), as the inline answer player drives it: the
// homework card's own label class implements it, the media folder's player finds it by tag.
class KWAnswerTimeLabel {
public:
    static constexpr int kTag = 1024;
    virtual ~KWAnswerTimeLabel() = default;
    // The total in whole seconds; also starts the count.
    virtual void setTime(int seconds) = 0;
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};
