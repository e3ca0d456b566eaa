#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "ui/KWAnswerTimeLabel.h"

#include <string>

// The play-time label in an audio answer card's bar: counts whole seconds up to a total, one a second,
// showing "elapsed/total" as "%02d:%02d/%02d:%02d"; at the total it clears itself. The inline answer
// player drives it (setTime when an answer starts, pause, start again, stop).
// Thread rules: main thread only; its timer runs on the main run loop and goes with the label.
class KWAutoTimeLabel : public platform::Label, public KWAnswerTimeLabel {
public:
    static constexpr double kTickSeconds = 1;

    explicit KWAutoTimeLabel(const platform::Rect& frame);
    std::string className() const override { return "KWAutoTimeLabel"; }

    void setTime(int seconds) override;
    // Shows the count; it moves one second later, then every second.
    void start() override;
    void pause() override;
    // Back to 0 with an empty text.
    void stop() override;

    int time() const { return time_; }
    int index() const { return index_; }

    static std::string format(int elapsed, int total);

private:
    void tick();
    void show();

    int time_ = 0;
    int index_ = 0;
    platform::ScopedTimer timer_;
};
