/*
 * Tracks playback by time alone. create learns the length and channel count through Mp3Length;
 * after that, playing is a clock interval (playStart_ onward from position_) plus one delayed
 * run-loop task that fires at the end. play and pause expect the main thread while the context
 * lives.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/core/Context.h"
#include "platform/media/Mp3Length.h"
#include "platform/media/Mp3Source.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace platform {

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::filesystem::path& file, std::string& error) {
    const auto source = Mp3Source::open(file); // read where the length is learned: never held whole
    if (!source) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    return fromSource(*source, error);
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(std::span<const std::uint8_t> data, std::string& error) {
    return fromSource(Mp3Source(data), error);
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromSource(const Mp3Source& source, std::string& error) {
    const auto length = Mp3Length::of(source, error);
    if (!length)
        return nullptr;
    // The duration is frames over rate: 1,323,000 frames at 44,100 Hz give 30 seconds.
    return std::make_shared<AudioPlayer>(Key{}, static_cast<double>(length->frames) / static_cast<double>(length->rate),
                                         length->channels);
}

AudioPlayer::AudioPlayer(Key, double duration, int channels)
    : duration_(duration), channels_(channels), clock_(Context::current().clockPtr()), context_(Context::currentPtr()) {
}

AudioPlayer::~AudioPlayer() {
    end_.cancel();
}

bool AudioPlayer::play() {
    assert(onMainThread());
    if (playing_)
        return true;
    auto context = context_.lock();
    if (!context)
        return false;
    playing_ = true;
    playStart_ = clock_->now();
    // The end is posted for the time still left. The task holds only a weak pointer, so a
    // destroyed player is not touched, and the destructor cancels the task as well.
    end_ = context->runLoop().postDelayed(duration_ - position_, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->finish();
    });
    return true;
}

void AudioPlayer::pause() {
    assert(onMainThread());
    if (!playing_)
        return;
    // The position is captured while playing_ is still true, since currentTime reads the clock
    // only then.
    position_ = currentTime();
    playing_ = false;
    end_.cancel();
}

void AudioPlayer::stop() {
    pause();
}

double AudioPlayer::currentTime() const {
    if (!playing_)
        return position_;
    // The clamp keeps a late end task or a skewed clock from reporting past the end or before 0.
    return std::clamp(position_ + (clock_->now() - playStart_), 0.0, duration_);
}

void AudioPlayer::finish() {
    playing_ = false;
    position_ = 0;
    if (auto delegate = delegate_.lock())
        delegate->audioPlayerDidFinishPlaying(*this, true);
}

bool AudioPlayer::onMainThread() const {
    const auto context = context_.lock();
    // With the context gone there is no run loop to check, so the asserts pass.
    return !context || context->runLoop().isMainThread();
}

} // namespace platform
