#include "platform/media/AudioRecorder.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WritableFile.h"
#include "platform/media/AudioSession.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kFramesPerWrite = 8192;
constexpr std::size_t kDescOffset = 8;                                // after 'caff', version, flags
constexpr std::size_t kFreeOffset = kDescOffset + 12 + 32;            // after the 'desc' chunk
constexpr std::size_t kDataOffset = AudioRecorder::kHeaderBytes - 16; // 'data' header and its edit count
constexpr std::uint32_t kLittleEndianFlag = 2;                        // kCAFLinearPCMFormatFlagIsLittleEndian

void putBig(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        at[i] = static_cast<std::uint8_t>(value & 0xFF);
}

void putTag(std::uint8_t* at, const char (&tag)[5]) {
    std::memcpy(at, tag, 4);
}

// The container's header for a recording of unknown length (its data chunk runs to the end of the file).
std::array<std::uint8_t, AudioRecorder::kHeaderBytes> header(const AudioRecorder::Settings& settings) {
    std::array<std::uint8_t, AudioRecorder::kHeaderBytes> h{};
    putTag(&h[0], "caff");
    putBig(&h[4], 1, 2); // version; flags stay 0
    putTag(&h[kDescOffset], "desc");
    putBig(&h[kDescOffset + 4], 32, 8);
    std::uint8_t* desc = &h[kDescOffset + 12];
    putBig(desc, std::bit_cast<std::uint64_t>(settings.sampleRate), 8);
    putTag(desc + 8, "lpcm");
    putBig(desc + 12, kLittleEndianFlag, 4);
    putBig(desc + 16, 2 * static_cast<std::uint64_t>(settings.numberOfChannels), 4); // bytes per packet
    putBig(desc + 20, 1, 4);                                                         // frames per packet
    putBig(desc + 24, static_cast<std::uint64_t>(settings.numberOfChannels), 4);
    putBig(desc + 28, 16, 4);
    putTag(&h[kFreeOffset], "free");
    putBig(&h[kFreeOffset + 4], kDataOffset - kFreeOffset - 12, 8);
    putTag(&h[kDataOffset], "data");
    putBig(&h[kDataOffset + 4], ~std::uint64_t{0}, 8); // -1: not known yet
    return h;                                          // the edit count (last 4 bytes) is 0
}

} // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::create(std::filesystem::path file, const Settings& settings,
                                                     std::string& error) {
    if (settings.formatId != Settings::kFormatLinearPCM || settings.linearPcmBitDepth != 16) {
        error = "only 16-bit linear PCM can be recorded";
        return nullptr;
    }
    if (settings.numberOfChannels < 1 || settings.numberOfChannels > 2 || !(settings.sampleRate > 0) ||
        !std::isfinite(settings.sampleRate)) {
        error = "recordings have 1 or 2 channels at a positive sample rate";
        return nullptr;
    }
    auto& context = Context::current();
    auto input = AudioInput::fromConfig(json::member(context.config().values(), AudioInput::kConfigKey), error);
    if (!input)
        return nullptr;
    return std::make_shared<AudioRecorder>(Key{}, std::move(file), settings, std::move(input));
}

AudioRecorder::AudioRecorder(Key, std::filesystem::path file, const Settings& settings,
                             std::unique_ptr<AudioInput> input)
    : file_(std::move(file)), settings_(settings), input_(std::move(input)), clock_(Context::current().clockPtr()),
      context_(Context::currentPtr()) {}

AudioRecorder::~AudioRecorder() {
    if (state_ == State::Recording)
        catchUp();
    if (state_ == State::Recording || state_ == State::Paused || state_ == State::Prepared)
        finishFile();
}

bool AudioRecorder::prepareToRecord() {
    assert(onMainThread());
    if (state_ == State::Recording || state_ == State::Paused)
        return true;
    // Never through a link planted at the path, and never over anything but a regular file.
    auto file = WritableFile::open(file_);
    out_.reset(file ? std::move(*file).releaseToStream("wb") : nullptr);
    const auto h = header(settings_);
    if (!out_ || std::fwrite(h.data(), 1, h.size(), out_.get()) != h.size() || std::fflush(out_.get()) != 0) {
        out_.reset();
        state_ = State::Idle;
        return false;
    }
    framesWritten_ = 0;
    state_ = State::Prepared;
    return true;
}

bool AudioRecorder::record() {
    assert(onMainThread());
    if (state_ == State::Recording)
        return true;
    if (!AudioSession::sharedInstance()->allowsRecording())
        return false;
    if ((state_ == State::Idle || state_ == State::Stopped) && !prepareToRecord())
        return false;
    if (state_ == State::Prepared) {
        inputStart_ = clock_->now();
        nextInputFrame_ = 0;
    } else {
        nextInputFrame_ = inputFrameAt(clock_->now()); // what was said during the pause is not recorded
    }
    state_ = State::Recording;
    return true;
}

void AudioRecorder::pause() {
    assert(onMainThread());
    if (state_ != State::Recording || !catchUp())
        return;
    state_ = State::Paused;
    std::fflush(out_.get());
}

void AudioRecorder::stop() {
    assert(onMainThread());
    const bool started = state_ == State::Recording || state_ == State::Paused;
    if (state_ == State::Recording && !catchUp())
        return; // already stopped and reported
    if (state_ != State::Recording && state_ != State::Paused && state_ != State::Prepared)
        return;
    const bool finished = finishFile();
    state_ = State::Stopped;
    if (started)
        tellDelegate(true, finished, {});
}

double AudioRecorder::currentTime() const {
    std::int64_t frames = framesWritten_;
    if (state_ == State::Recording)
        frames += inputFrameAt(clock_->now()) - nextInputFrame_;
    else if (state_ != State::Paused)
        return 0;
    return static_cast<double>(frames) / settings_.sampleRate;
}

std::int64_t AudioRecorder::inputFrameAt(TimePoint t) const {
    return std::max<std::int64_t>(0, std::llround((t - inputStart_) * settings_.sampleRate));
}

bool AudioRecorder::catchUp() {
    const std::int64_t until = inputFrameAt(clock_->now());
    const auto channels = static_cast<std::size_t>(settings_.numberOfChannels);
    if (buffer_.empty() && until > nextInputFrame_)
        buffer_.resize(kFramesPerWrite * channels);
    while (nextInputFrame_ < until) {
        const auto frames = static_cast<std::size_t>(
            std::min<std::int64_t>(until - nextInputFrame_, static_cast<std::int64_t>(kFramesPerWrite)));
        input_->read(nextInputFrame_, frames, settings_.sampleRate, settings_.numberOfChannels, buffer_.data());
        // The samples go out little-endian, as the header says; this host is little-endian too.
        static_assert(std::endian::native == std::endian::little);
        if (std::fwrite(buffer_.data(), sizeof(std::int16_t) * channels, frames, out_.get()) != frames) {
            fail("cannot write the recording to " + file_.string());
            return false;
        }
        nextInputFrame_ += static_cast<std::int64_t>(frames);
        framesWritten_ += static_cast<std::int64_t>(frames);
    }
    return true;
}

bool AudioRecorder::finishFile() {
    if (!out_)
        return false;
    std::array<std::uint8_t, 8> size{};
    const auto bytes = static_cast<std::uint64_t>(framesWritten_) * 2 * settings_.numberOfChannels;
    putBig(size.data(), 4 + bytes, 8); // the edit count and the samples
    const bool written = std::fseek(out_.get(), kDataOffset + 4, SEEK_SET) == 0 &&
                         std::fwrite(size.data(), 1, size.size(), out_.get()) == size.size();
    const bool closed = std::fclose(out_.release()) == 0;
    return written && closed;
}

void AudioRecorder::fail(const std::string& error) {
    finishFile();
    state_ = State::Stopped;
    tellDelegate(false, false, error);
}

void AudioRecorder::tellDelegate(bool finished, bool successfully, std::string error) {
    auto context = context_.lock();
    if (!context)
        return;
    context->runLoop().post([weak = weak_from_this(), finished, successfully, error = std::move(error)] {
        auto self = weak.lock();
        if (!self)
            return;
        auto delegate = self->delegate_.lock();
        if (!delegate)
            return;
        if (finished)
            delegate->audioRecorderDidFinishRecording(*self, successfully);
        else
            delegate->audioRecorderEncodeErrorDidOccur(*self, error);
    });
}

bool AudioRecorder::onMainThread() const {
    const auto context = context_.lock();
    return !context || context->runLoop().isMainThread();
}

} // namespace platform
