#include "platform/core/PlistXmlWriter.h"

#include "platform/core/Crypto.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

constexpr std::string_view kPrologue = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                       "<plist version=\"1.0\">\n";
constexpr std::string_view kEpilogue = "</plist>\n";

bool hasItems(const Json& container) {
    for (const auto& item : container)
        if (!PlistXmlWriter::isLeftOut(item))
            return true;
    return false;
}

// The library keeps strings as C strings: a NUL ends them.
std::string_view cText(const std::string& s) {
    return std::string_view(s.c_str());
}

std::string realText(double d) {
    if (d == 0.0)
        return "0.0";
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.17g", d);
    return std::string(buffer, n > 0 ? std::size_t(n) : 0);
}

std::string integerText(std::int64_t i) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%" PRIi64, i);
    return std::string(buffer, n > 0 ? std::size_t(n) : 0);
}

} // namespace

PlistXmlWriter::PlistXmlWriter(Sink sink, std::size_t bufferSize) : out_(std::move(sink), bufferSize) {}

bool PlistXmlWriter::isLeftOut(const Json& value) {
    return value.is_null() || value.is_discarded() || (value.is_number_float() && !std::isfinite(value.get<double>()));
}

bool PlistXmlWriter::supports(const Json& value) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items())
            if (key.find('\0') != std::string::npos || !supports(item))
                return false;
    } else if (value.is_array()) {
        for (const auto& item : value)
            if (!supports(item))
                return false;
    }
    return true;
}

bool PlistXmlWriter::write(const Json& value) {
    put(kPrologue);
    if (isLeftOut(value))
        put("<dict/>\n");
    else
        node(value, 0);
    put(kEpilogue);
    return out_.flush();
}

void PlistXmlWriter::node(const Json& value, std::uint32_t depth) {
    switch (value.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
        const std::string_view tag = value.is_object() ? "dict" : "array";
        indent(depth);
        if (!hasItems(value)) {
            openTag(tag, "/>\n");
            return;
        }
        openTag(tag, ">\n");
        if (value.is_object()) {
            for (const auto& [key, item] : value.items()) {
                if (isLeftOut(item))
                    continue;
                text("key", key, depth + 1);
                node(item, depth + 1);
            }
        } else {
            for (const auto& item : value)
                if (!isLeftOut(item))
                    node(item, depth + 1);
        }
        indent(depth);
        closeTag(tag);
        return;
    }
    case Json::value_t::string:
        text("string", value.get_ref<const std::string&>(), depth);
        return;
    case Json::value_t::boolean:
        indent(depth);
        put(value.get<bool>() ? "<true/>\n" : "<false/>\n");
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        std::string_view tag = "real";
        std::string number;
        if (value.is_number_float())
            number = realText(value.get<double>());
        else if (value.is_number_unsigned() &&
                 value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            // Above the signed range the word would read back negative: a real instead, as PlistFile does.
            number = realText(static_cast<double>(value.get<std::uint64_t>()));
        else {
            tag = "integer";
            number = integerText(value.get<std::int64_t>());
        }
        indent(depth);
        openTag(tag, ">");
        put(number);
        closeTag(tag);
        return;
    }
    case Json::value_t::binary:
        data(value.get_binary(), depth);
        return;
    default:
        return; // nulls never reach here
    }
}

void PlistXmlWriter::text(std::string_view tag, const std::string& value, std::uint32_t depth) {
    const std::string_view s = cText(value);
    indent(depth);
    // The library writes an empty text as an empty element with both tags.
    openTag(tag, ">");
    std::size_t start = 0;
    for (std::size_t at = s.find_first_of("<>&"); at != std::string_view::npos; at = s.find_first_of("<>&", start)) {
        put(s.substr(start, at - start));
        put(s[at] == '<' ? "&lt;" : s[at] == '>' ? "&gt;" : "&amp;");
        start = at + 1;
    }
    put(s.substr(start));
    closeTag(tag);
}

void PlistXmlWriter::openTag(std::string_view tag, std::string_view end) {
    put("<");
    put(tag);
    put(end);
}

void PlistXmlWriter::closeTag(std::string_view tag) {
    put("</");
    put(tag);
    put(">\n");
}

void PlistXmlWriter::data(const Json::binary_t& bytes, std::uint32_t depth) {
    indent(depth);
    put("<data>\n");
    // Base64 lines of at most 76 columns counting the indentation (a tab as 8), indented at most 8 deep.
    const std::uint32_t lineIndent = depth > 8 ? 8 : depth;
    const std::size_t perLine = std::size_t((76 - (lineIndent << 3)) >> 2) * 3;
    for (std::size_t at = 0; at < bytes.size(); at += perLine) {
        indent(lineIndent);
        const std::size_t count = std::min(perLine, bytes.size() - at);
        put(crypto::base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, count)));
        put("\n");
    }
    indent(depth);
    put("</data>\n");
}

void PlistXmlWriter::indent(std::uint32_t depth) {
    static constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (; depth > kTabs.size(); depth -= std::uint32_t(kTabs.size()))
        put(kTabs);
    put(kTabs.substr(0, depth));
}

} // namespace platform
