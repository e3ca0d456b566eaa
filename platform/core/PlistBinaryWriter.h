#pragma once

#include "platform/core/BufferedSink.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Writes a JSON value as a binary property list ("bplist00"), in pieces to a sink, in time linear in the
// value and without a node tree: the form the platform keeps its preferences in, which any reader reads back
// in time linear in the file (an XML one costs the property-list library the square of a string's length in
// entities).
//
// The mapping is PlistFile's: nulls (and reals that are not finite) are left out, a null root is an empty
// dict; an integer above the signed range is a real. Texts end at a NUL, as the property-list library keeps
// them (a key that then names the same as the one after it gives way to it). ASCII texts are kept as bytes,
// others as UTF-16 (a byte that is not UTF-8 as U+FFFD). A text is walked once for its size, which its marker
// holds, and once more as it is written, in blocks.
//
// Every object is its own (nothing shared), references and offsets are 4 bytes each: the size of a value's
// part of the file is the sum of its nodes' (objectBytes(), a container's references included, plus
// kPerObjectBytes each), so what a file will take can be told from its values before it is written
// (PlistExtent).
class PlistBinaryWriter {
public:
    // Receives the bytes in order; false stops the writing.
    using Sink = BufferedSink::Sink;

    // The offset of every object, in the table.
    static constexpr std::uint64_t kPerObjectBytes = 4;
    // The header and the trailer.
    static constexpr std::uint64_t kFileBytes = 8 + 32;

    explicit PlistBinaryWriter(Sink sink, std::size_t bufferSize = 64 * 1024);

    // The bytes of the object `value` is written as (an array or dictionary: its marker, count and
    // references); `value` is not one left out.
    static std::uint64_t objectBytes(const Json& value);
    // The bytes of the object an array (or dictionary) of `members` is written as.
    static std::uint64_t containerBytes(bool dictionary, std::uint64_t members);
    // The bytes of the object a dictionary key is written as.
    static std::uint64_t keyBytes(const std::string& key);

    // The whole file. false when the sink refused a piece, or when the file would reach past what 4-byte
    // offsets can name (4 GiB).
    bool write(const Json& value);

private:
    // A leaf.
    void object(const Json& value);
    void text(std::string_view text);
    void marker(unsigned type, std::uint64_t count);
    void integer(std::uint64_t value, unsigned sizeLog2);
    void put(std::string_view piece) { out_.put(piece); }
    void putByte(unsigned char byte) { out_.put(static_cast<char>(byte)); }

    BufferedSink out_;
    bool tooLarge_ = false; // for 4-byte offsets
};

} // namespace platform
