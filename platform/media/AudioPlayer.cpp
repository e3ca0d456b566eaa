#include "platform/media/AudioPlayer.h"

#include "platform/core/Context.h"
#include "platform/media/Mp3Decoder.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace platform {

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::filesystem::path& file, std::string& error) {
    Mp3Decoder decoder(file); // decodes from the file as it reads it: a long answer is never held whole
    return fromDecoder(decoder, error);
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(std::span<const std::uint8_t> data, std::string& error) {
    Mp3Decoder decoder(data);
    return fromDecoder(decoder, error);
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromDecoder(Mp3Decoder& decoder, std::string& error) {
    const auto frames = decoder.countFrames();
    if (frames < 0) {
        error = decoder.error();
        return nullptr;
    }
    return std::make_shared<AudioPlayer>(Key{}, static_cast<double>(frames) / static_cast<double>(decoder.rate()),
                                         decoder.channels());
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
    return !context || context->runLoop().isMainThread();
}

} // namespace platform
