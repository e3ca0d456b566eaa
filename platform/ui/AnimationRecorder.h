#pragma once

#include <vector>

namespace platform {

// Notes every animation begun while it lives (Animation::animate), in order: the stand-in shows only end
// states, so how long a change takes on the phone is read here. The latest recorder made gets the notes;
// the one before it gets them again once the latest is gone (recorders live in nested scopes).
// Thread rules: main thread only.
class AnimationRecorder {
public:
    struct Record {
        double duration = 0;
        double delay = 0;
    };

    AnimationRecorder();
    ~AnimationRecorder();
    AnimationRecorder(const AnimationRecorder&) = delete;
    AnimationRecorder& operator=(const AnimationRecorder&) = delete;

    const std::vector<Record>& records() const { return records_; }
    // The durations alone, in order.
    std::vector<double> durations() const;
    void clear() { records_.clear(); }

    // Called by Animation for each animation begun.
    static void note(double duration, double delay);

private:
    std::vector<Record> records_;
    AnimationRecorder* previous_;
};

} // namespace platform
