#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Hands what a writer makes on to a sink in pieces of about `bufferSize` bytes (a larger piece on its own),
// until the sink refuses one: from then on nothing more is handed on. The property-list writers' way to a
// file: a long list is never held as a whole.
class BufferedSink {
public:
    // Receives the bytes in order; false stops the writing.
    using Sink = std::function<bool(std::string_view)>;

    BufferedSink(Sink sink, std::size_t bufferSize);

    void put(std::string_view piece);
    void put(char byte);
    // Hands on what is held. false when the sink refused a piece.
    bool flush();
    bool failed() const { return failed_; }
    // The bytes put so far.
    std::uint64_t position() const { return handedOn_ + buffer_.size(); }

private:
    Sink sink_;
    std::size_t bufferSize_;
    std::string buffer_;
    std::uint64_t handedOn_ = 0;
    bool failed_ = false;
};

} // namespace platform
