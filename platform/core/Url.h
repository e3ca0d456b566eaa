#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::url {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// How a "+" reads: as itself in a path or an app's callback address, as a space in a form body or a
// query that a browser or form sent.
enum class Plus { Keep, Space };

// Decodes "%XX" escapes (either case of hex digits); a "%" that does not start a valid escape is kept
// as it stands.
std::string percentDecode(std::string_view text, Plus plus = Plus::Keep);

// The name=value pairs of a query or URL-encoded form, decoded, in the order they came. A pair without
// "=" has an empty value; empty pairs ("a=1&&b=2") are skipped.
Pairs parseQuery(std::string_view text, Plus plus = Plus::Keep);

// Whether the text is an http or https address (the scheme in any case) with a host and no blanks or
// control characters: the only addresses the app fetches, opens or sends to.
bool isWebAddress(std::string_view text);

// The "file://" address of an absolute local path: every byte of the path outside A-Z a-z 0-9 - . _ ~ /
// is percent-escaped, so blanks, "%", "#" and "?" in a file name stay part of the path. Empty for a path
// that is not absolute.
std::string fileUrl(std::string_view absolutePath);

// The text as one path segment of an address: every byte outside A-Z a-z 0-9 - . _ ~ is percent-escaped
// (so "/", "?", "#" and "%" stay inside the segment). Empty for "", "." and "..", which no escaping keeps
// from being read as the current or the parent folder.
std::string pathSegment(std::string_view text);

// The local path a "file://" address names ("file:///p" or "file://localhost/p"), its escapes decoded;
// empty for any other address, a file on another host, or a path holding a zero byte.
std::string filePath(std::string_view address);

} // namespace platform::url
