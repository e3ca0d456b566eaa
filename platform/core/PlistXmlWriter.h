#pragma once

#include "platform/core/BufferedSink.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Writes a JSON value as an XML property list, byte for byte as the property-list library writes it (same
// prologue, tab indentation, escapes, number forms and Base64 lines), in pieces to a sink. A long list thus
// reaches its file without a node tree of its own and without a whole copy of its text.
//
// The mapping is PlistFile's: nulls (and reals that are not finite) are left out; a null root is an empty
// dict. supports() says whether a value can be written this way; one that cannot (a key holding a NUL
// character, which the library cuts short and may then merge with another key) goes through the library.
class PlistXmlWriter {
public:
    // Receives the text in order; false stops the writing.
    using Sink = BufferedSink::Sink;

    explicit PlistXmlWriter(Sink sink, std::size_t bufferSize = 64 * 1024);

    static bool supports(const Json& value);
    // A plist has no null: nulls, and reals that are not finite (nulls in JSON too), are left out.
    static bool isLeftOut(const Json& value);
    // The whole document. false when the sink refused a piece.
    bool write(const Json& value);

private:
    void node(const Json& value, std::uint32_t depth);
    void text(std::string_view tag, const std::string& value, std::uint32_t depth);
    void data(const Json::binary_t& bytes, std::uint32_t depth);
    // "<tag" then `end` (">", ">\n" or "/>\n"); "</tag>\n".
    void openTag(std::string_view tag, std::string_view end);
    void closeTag(std::string_view tag);
    void indent(std::uint32_t depth);
    void put(std::string_view piece) { out_.put(piece); }

    BufferedSink out_;
};

} // namespace platform
