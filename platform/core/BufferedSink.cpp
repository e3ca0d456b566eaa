/*
 * Flushes held bytes, then buffers a smaller piece or hands a larger one straight on; after a
 * refusal room_ stays 0, so every later put ends here unsent.
 */
#include "platform/core/BufferedSink.h"

#include <utility>

namespace platform {

BufferedSink::BufferedSink(Sink sink, std::size_t bufferSize)
    : sink_(std::move(sink)), bufferSize_(bufferSize), buffer_(bufferSize, '\0'), room_(bufferSize) {}

void BufferedSink::putPast(std::string_view piece) {
    if (failed_ || !flush())
        return;
    if (piece.size() >= bufferSize_) {
        failed_ = !sink_(piece);
        handedOn_ += piece.size();
        if (failed_)
            room_ = 0;
        return;
    }
    std::memcpy(buffer_.data(), piece.data(), piece.size());
    held_ = piece.size();
    room_ = bufferSize_ - held_;
}

bool BufferedSink::flush() {
    if (!failed_ && held_ > 0)
        failed_ = !sink_(std::string_view(buffer_.data(), held_));
    // Held bytes count towards position() even when the sink refused them.
    handedOn_ += held_;
    held_ = 0;
    room_ = failed_ ? 0 : bufferSize_;
    return !failed_;
}

} // namespace platform
