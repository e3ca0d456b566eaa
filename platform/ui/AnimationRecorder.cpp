#include "platform/ui/AnimationRecorder.h"

namespace platform {

namespace {

AnimationRecorder* latest = nullptr;

} // namespace

AnimationRecorder::AnimationRecorder() : previous_(latest) {
    latest = this;
}

AnimationRecorder::~AnimationRecorder() {
    latest = previous_;
}

std::vector<double> AnimationRecorder::durations() const {
    std::vector<double> out;
    for (const auto& r : records_)
        out.push_back(r.duration);
    return out;
}

void AnimationRecorder::note(double duration, double delay) {
    if (latest)
        latest->records_.push_back({duration, delay});
}

} // namespace platform
