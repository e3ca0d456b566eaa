#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

    // A piece that fits in what is left of the buffer is only copied there: the writers put a few bytes at a
    // time.
    void put(std::string_view piece) {
        if (piece.size() <= room_) {
            std::memcpy(buffer_.data() + held_, piece.data(), piece.size());
            held_ += piece.size();
            room_ -= piece.size();
            return;
        }
        putPast(piece);
    }
    void put(char byte) { put(std::string_view(&byte, 1)); }
    // Hands on what is held. false when the sink refused a piece.
    bool flush();
    bool failed() const { return failed_; }
    // The bytes put so far.
    std::uint64_t position() const { return handedOn_ + held_; }

private:
    // A piece that does not fit in the buffer, or any piece once the sink refused one.
    void putPast(std::string_view piece);

    Sink sink_;
    std::size_t bufferSize_;
    std::string buffer_;
    std::size_t held_ = 0;
    std::size_t room_ = 0; // none once the sink refused a piece: every put then goes by putPast()
    std::uint64_t handedOn_ = 0;
    bool failed_ = false;
};

} // namespace platform
