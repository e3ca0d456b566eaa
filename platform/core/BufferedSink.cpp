#include "platform/core/BufferedSink.h"

namespace platform {

BufferedSink::BufferedSink(Sink sink, std::size_t bufferSize) : sink_(std::move(sink)), bufferSize_(bufferSize) {
    buffer_.reserve(bufferSize_);
}

void BufferedSink::put(std::string_view piece) {
    if (failed_)
        return;
    if (buffer_.size() + piece.size() > bufferSize_ && !flush())
        return;
    if (piece.size() >= bufferSize_) {
        failed_ = !sink_(piece);
        handedOn_ += piece.size();
        return;
    }
    buffer_.append(piece);
}

void BufferedSink::put(char byte) {
    put(std::string_view(&byte, 1));
}

bool BufferedSink::flush() {
    if (!failed_ && !buffer_.empty())
        failed_ = !sink_(buffer_);
    handedOn_ += buffer_.size();
    buffer_.clear();
    return !failed_;
}

} // namespace platform
