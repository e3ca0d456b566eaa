#include "media/KWMp3Converter.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WritableFile.h"
#include "platform/media/AudioRecorder.h"

#include <lame/lame.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint64_t kHeaderBytes = platform::AudioRecorder::kHeaderBytes;

// Reads up to `length` bytes from `offset`, stopping short only at the end of the file; nullopt when a
// read fails.
std::optional<std::size_t> readUpTo(const platform::RegularFile& file, void* buffer, std::size_t length,
                                    std::uint64_t offset) {
    std::size_t got = 0;
    while (got < length) {
        const auto n = file.readAt(static_cast<char*>(buffer) + got, length - got, offset + got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The MP3 file being written: removed again unless the conversion keeps it.
class Mp3Output {
public:
    explicit Mp3Output(std::filesystem::path path) : path_(std::move(path)), file_(openNoFollow(path_)) {}
    ~Mp3Output() {
        if (file_)
            std::fclose(file_);
        if (!kept_)
            discard();
    }
    Mp3Output(const Mp3Output&) = delete;
    Mp3Output& operator=(const Mp3Output&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    bool write(const unsigned char* bytes, std::size_t size) { return std::fwrite(bytes, 1, size, file_) == size; }
    bool writeAtStart(const unsigned char* bytes, std::size_t size) {
        return std::fseek(file_, 0, SEEK_SET) == 0 && write(bytes, size);
    }
    // Closes the file and keeps it when everything reached it.
    bool close() {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        kept_ = closed;
        return closed;
    }

private:
    // Written in place of what is there, but never through a link planted at the path.
    static std::FILE* openNoFollow(const std::filesystem::path& path) {
        auto file = platform::WritableFile::open(path);
        return file ? std::move(*file).releaseToStream("wb") : nullptr;
    }

    void discard() {
        // Only the regular file this conversion made; never what a link points at, nor anything else.
        std::error_code ec;
        if (std::filesystem::symlink_status(path_, ec).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(path_, ec);
    }

    std::filesystem::path path_;
    std::FILE* file_;
    bool kept_ = false;
};

struct LameCloser {
    void operator()(lame_global_flags* lame) const { lame_close(lame); }
};

KWMp3Converter::Result failure(std::string error) {
    platform::log("MP3 conversion failed: {}", error);
    return {false, std::move(error)};
}

KWMp3Converter::Result encode(const std::filesystem::path& recordingPath, const std::filesystem::path& mp3Path,
                              const std::stop_token& stop) {
    const auto recording = platform::RegularFile::open(recordingPath);
    if (!recording)
        return failure("no recording at " + recordingPath.string());
    if (recording->size() < kHeaderBytes + KWMp3Converter::kBytesPerFrame)
        return failure("the recording holds no sound");

    Mp3Output mp3(mp3Path);
    if (!mp3.isOpen())
        return failure("cannot create " + mp3Path.string());

    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame)
        return failure("the encoder cannot start");
    lame_set_in_samplerate(lame.get(), KWMp3Converter::kSampleRate);
    lame_set_VBR(lame.get(), static_cast<vbr_mode>(KWMp3Converter::kVbrMode));
    if (lame_init_params(lame.get()) < 0)
        return failure("the encoder refused its settings");

    // Both buffers made once; nothing is allocated inside the loop.
    std::vector<short> pcm(KWMp3Converter::kFramesPerRead * 2);
    std::vector<unsigned char> out(KWMp3Converter::kMp3BufferBytes);
    std::uint64_t offset = kHeaderBytes;
    for (;;) {
        if (stop.stop_requested())
            return failure("the app quit before the conversion into " + mp3Path.string() +
                           " ended; the recording stays in " + recordingPath.string());
        const auto got =
            readUpTo(*recording, pcm.data(), KWMp3Converter::kFramesPerRead * KWMp3Converter::kBytesPerFrame, offset);
        if (!got)
            return failure("cannot read " + recordingPath.string());
        const auto frames = *got / KWMp3Converter::kBytesPerFrame;
        offset += *got;
        const int written = frames > 0
                                ? lame_encode_buffer_interleaved(lame.get(), pcm.data(), static_cast<int>(frames),
                                                                 out.data(), static_cast<int>(out.size()))
                                : lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
        if (written < 0)
            return failure("the encoder failed (" + std::to_string(written) + ")");
        if (!mp3.write(out.data(), static_cast<std::size_t>(written)))
            return failure("cannot write " + mp3Path.string());
        if (frames == 0)
            break;
    }
    const std::size_t tag = lame_get_lametag_frame(lame.get(), out.data(), out.size());
    if (tag > out.size() || (tag > 0 && !mp3.writeAtStart(out.data(), tag)))
        return failure("cannot write the encoder's tag to " + mp3Path.string());
    lame.reset();
    if (!mp3.close())
        return failure("cannot write " + mp3Path.string());
    return {true, {}};
}

std::mutex holdMutex;
std::function<void(std::stop_token)> holdForTesting; // guarded by holdMutex

} // namespace

void KWMp3Converter::setHoldForTesting(std::function<void(std::stop_token)> hold) {
    std::lock_guard lock(holdMutex);
    holdForTesting = std::move(hold);
}

void KWMp3Converter::start(std::filesystem::path recording, std::filesystem::path mp3, Completion completion) {
    auto current = platform::Context::currentPtr();
    std::weak_ptr<platform::Context> context = current;
    auto stop = current ? current->stopToken() : std::stop_token();
    auto what = "the MP3 conversion into " + mp3.string();
    platform::detachThread(
        [context, stop, recording = std::move(recording), mp3 = std::move(mp3),
         completion = std::move(completion)]() mutable {
            std::function<void(std::stop_token)> hold;
            {
                std::lock_guard lock(holdMutex);
                hold = holdForTesting;
            }
            if (hold)
                hold(stop);
            auto result = convert(recording, mp3, stop);
            if (auto app = context.lock())
                app->runLoop().post([completion = std::move(completion), result = std::move(result)] {
                    if (completion)
                        completion(result);
                });
        },
        std::move(what));
}

KWMp3Converter::Result KWMp3Converter::convert(const std::filesystem::path& recording, const std::filesystem::path& mp3,
                                               std::stop_token stop) {
    try {
        return encode(recording, mp3, stop);
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}
