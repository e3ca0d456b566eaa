#include "platform/core/PlistBinaryWriter.h"

#include "platform/core/PlistXmlWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr unsigned kRefBytes = 4;

// Object markers (high nibble) of the binary form.
constexpr unsigned kInteger = 0x1, kReal = 0x2, kData = 0x4, kAscii = 0x5, kUtf16 = 0x6, kArray = 0xA, kDict = 0xD;

// The property-list library keeps texts as C strings: a NUL ends them.
std::string_view cText(const std::string& s) {
    return std::string_view(s.c_str());
}

// The high bit of each byte of a word.
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// How many bytes `s` starts with that are ASCII: eight at a time, as a text is mostly one or the other.
std::size_t asciiPrefix(std::string_view s) {
    std::size_t at = 0;
    for (; at + 8 <= s.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + at, 8);
        if (word & kHighBits)
            break;
    }
    while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80)
        ++at;
    return at;
}

// Whether a three-byte sequence decodes to a code point it may hold: neither overlong nor a surrogate.
bool isThreeByteScalar(std::uint32_t c) {
    return c >= 0x800 && c - 0xD800u >= 0x800u;
}

// A code point of UTF-8 and the bytes it took.
struct Decoded {
    std::uint32_t code;
    unsigned length;
};

// The sequence `p` starts with, a byte of 0x80 or above (before `end`); U+FFFD for one byte when it does not
// start a well-formed sequence.
[[gnu::always_inline]] inline Decoded decodeMultibyte(const unsigned char* p, const unsigned char* end) {
    const auto left = static_cast<std::size_t>(end - p);
    const unsigned lead = p[0];
    const auto continuation = [&](std::size_t at) { return at < left && (p[at] & 0xC0) == 0x80; };
    if (lead - 0xE0u < 0x10u) { // first: the most of a Chinese text
        if (continuation(1) && continuation(2)) {
            const std::uint32_t c = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            if (isThreeByteScalar(c))
                return {c, 3};
        }
    } else if (lead - 0xC2u < 0x1Eu) {
        if (continuation(1))
            return {(lead & 0x1Fu) << 6 | (p[1] & 0x3Fu), 2};
    } else if (lead - 0xF0u < 5u && continuation(1) && continuation(2) && continuation(3)) {
        const std::uint32_t c = (lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF)
            return {c, 4};
    }
    return {0xFFFD, 1};
}

// The code point of a well-formed three-byte sequence in the low bytes of `w`, read little-endian; 0 when they
// hold none.
std::uint32_t threeByteCode(std::uint64_t w) {
    if ((w & 0xC0C0F0u) != 0x8080E0u)
        return 0;
    const auto c = static_cast<std::uint32_t>((w & 0x0Fu) << 12 | (w >> 2 & 0xFC0u) | (w >> 16 & 0x3Fu));
    return isThreeByteScalar(c) ? c : 0;
}

// Calls `unit` with each UTF-16 unit of the UTF-8 from `p` on, of each sequence that starts before `stop` (a
// sequence may reach on up to `end`); a byte that does not start a well-formed sequence is U+FFFD. Returns
// where the next sequence starts.
template <typename Unit>
const unsigned char* forEachUtf16Unit(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                      Unit&& unit) {
    while (p < stop) {
        // Eight bytes at a time where they are ASCII, or two three-byte sequences (the most of a Chinese
        // text), before a sequence at a time.
        if (std::endian::native == std::endian::little && end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & kHighBits) == 0 && stop - p >= 8) {
                for (int k = 0; k < 8; ++k)
                    unit(static_cast<std::uint16_t>(p[k]));
                p += 8;
                continue;
            }
            if (const std::uint32_t first = threeByteCode(w)) {
                unit(static_cast<std::uint16_t>(first));
                p += 3;
                if (const std::uint32_t second = threeByteCode(w >> 24); second && p < stop) {
                    unit(static_cast<std::uint16_t>(second));
                    p += 3;
                }
                continue;
            }
        }
        if (*p < 0x80) {
            unit(static_cast<std::uint16_t>(*p++));
            continue;
        }
        const Decoded d = decodeMultibyte(p, end);
        p += d.length;
        if (d.code >= 0x10000) {
            unit(static_cast<std::uint16_t>(0xD800 + ((d.code - 0x10000) >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + ((d.code - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<std::uint16_t>(d.code));
        }
    }
    return p;
}

const unsigned char* bytesOf(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// How a text is kept, from one walk over it: ASCII as its bytes, anything else as UTF-16.
struct TextForm {
    bool ascii = true;
    std::uint64_t units = 0; // bytes or UTF-16 units
};

TextForm formOf(std::string_view s) {
    const std::size_t ascii = asciiPrefix(s);
    if (ascii == s.size())
        return {true, s.size()};
    std::uint64_t units = ascii;
    const auto* end = bytesOf(s) + s.size();
    forEachUtf16Unit(bytesOf(s) + ascii, end, end, [&units](std::uint16_t) { ++units; });
    return {false, units};
}

// log2 of the fewest bytes (1, 2, 4 or 8) that hold `value`.
unsigned sizeLog2(std::uint64_t value) {
    return value <= 0xFF ? 0 : value <= 0xFFFF ? 1 : value <= 0xFFFFFFFF ? 2 : 3;
}

// A marker with its count: past 14 the count follows as an integer object.
std::uint64_t markerBytes(std::uint64_t count) {
    return count < 15 ? 1 : 2 + (std::uint64_t{1} << sizeLog2(count));
}

std::uint64_t textBytes(std::string_view s) {
    const TextForm form = formOf(s);
    return markerBytes(form.units) + (form.ascii ? 1 : 2) * form.units;
}

// Integers as the binary form keeps them: 1, 2 and 4 bytes unsigned, 8 bytes signed.
bool isWrittenAsReal(const Json& value) {
    return value.is_number_float() ||
           (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()));
}

struct Child {
    std::string_view key; // a dictionary's
    const Json* value;
};

// The members of an array or dictionary as written, after what `kept` holds: left-out ones passed over; of
// keys that end at the same NUL, the last one's value, where the first stands (as the library sets them one
// after another). Such keys sort next to one another.
void appendChildrenOf(const Json& container, std::vector<Child>& kept) {
    const std::size_t first = kept.size();
    if (container.is_array()) {
        for (const Json& item : container.get_ref<const Json::array_t&>())
            if (!PlistXmlWriter::isLeftOut(item))
                kept.push_back({{}, &item});
        return;
    }
    for (const auto& [fullKey, item] : container.get_ref<const Json::object_t&>()) {
        if (PlistXmlWriter::isLeftOut(item))
            continue;
        const std::string_view key = cText(fullKey);
        if (kept.size() > first && kept.back().key == key)
            kept.back().value = &item;
        else
            kept.push_back({key, &item});
    }
}

// An array or dictionary: where its members are in the list of all containers' members, and what it comes to
// with all it holds.
struct Container {
    std::size_t firstChild = 0;
    std::size_t children = 0;
    std::uint64_t objects = 0;    // its keys included
    std::uint64_t containers = 0; // its own included
};

// A container being walked.
struct Open {
    std::size_t preorder = 0; // where its Container is
    std::size_t next = 0;     // its next member in the list of all
    std::size_t end = 0;      // past its last one
};

} // namespace

PlistBinaryWriter::PlistBinaryWriter(Sink sink, std::size_t bufferSize) : out_(std::move(sink), bufferSize) {}

std::uint64_t PlistBinaryWriter::keyBytes(const std::string& key) {
    return textBytes(cText(key));
}

std::uint64_t PlistBinaryWriter::containerBytes(bool dictionary, std::uint64_t members) {
    return markerBytes(members) + members * kRefBytes * (dictionary ? 2 : 1);
}

std::uint64_t PlistBinaryWriter::objectBytes(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
        std::uint64_t members = 0;
        for (const auto& item : value)
            members += PlistXmlWriter::isLeftOut(item) ? 0 : 1;
        return containerBytes(value.is_object(), members);
    }
    case Json::value_t::string:
        return textBytes(cText(value.get_ref<const std::string&>()));
    case Json::value_t::boolean:
        return 1;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        if (isWrittenAsReal(value))
            return 9;
        const auto i = value.get<std::int64_t>();
        return 1 + (i < 0 ? 8 : std::uint64_t{1} << sizeLog2(static_cast<std::uint64_t>(i)));
    }
    case Json::value_t::binary:
        return markerBytes(value.get_binary().size()) + value.get_binary().size();
    default:
        return 0;
    }
}

bool PlistBinaryWriter::write(const Json& value) {
    const Json empty = Json::object();
    const Json& top = PlistXmlWriter::isLeftOut(value) ? empty : value;

    // Each array and dictionary by the order they are met in (each before what it holds, as they are
    // written), with its members and how many objects it comes to with all it holds, its keys included: the
    // references of a container name its children before they are written.
    std::vector<Container> containers;
    std::vector<Child> members;
    std::vector<Open> open;
    {
        const auto enter = [&](const Json& container) {
            const std::size_t first = members.size();
            appendChildrenOf(container, members);
            const std::size_t count = members.size() - first;
            open.push_back({containers.size(), first, first + count});
            containers.push_back({first, count, 1 + (container.is_object() ? count : 0), 1});
        };
        if (top.is_structured())
            enter(top);
        while (!open.empty()) {
            Open& at = open.back();
            if (at.next < at.end) {
                const Json& child = *members[at.next++].value;
                if (child.is_structured())
                    enter(child);
                else
                    ++containers[at.preorder].objects;
                continue;
            }
            const Container done = containers[at.preorder];
            open.pop_back();
            if (!open.empty()) {
                Container& parent = containers[open.back().preorder];
                parent.objects += done.objects;
                parent.containers += done.containers;
            }
        }
    }
    const std::uint64_t total = top.is_structured() ? containers[0].objects : 1;
    if (total > std::numeric_limits<std::uint32_t>::max())
        return false;

    // Every object in turn, each container before what it holds (its keys, then each value with all that it
    // holds), so that an object's number is the count of those written before it.
    std::vector<std::uint32_t> offsets;
    offsets.reserve(total);
    const auto begin = [&] {
        tooLarge_ = tooLarge_ || out_.position() > std::numeric_limits<std::uint32_t>::max();
        offsets.push_back(static_cast<std::uint32_t>(out_.position()));
    };
    put(kMagic);
    std::size_t preorder = 0;
    const auto container = [&](const Json& value) {
        const std::uint64_t index = offsets.size();
        const std::size_t own = preorder++;
        const Container& self = containers[own];
        const std::span<const Child> children(members.data() + self.firstChild, self.children);
        const bool isDict = value.is_object();
        begin();
        marker(isDict ? kDict : kArray, children.size());
        std::uint64_t next = index + 1;
        if (isDict) {
            for (std::size_t k = 0; k < children.size(); ++k)
                integer(next++, 2);
        }
        std::size_t childPreorder = own + 1;
        for (const Child& child : children) {
            integer(next, 2);
            if (child.value->is_structured()) {
                next += containers[childPreorder].objects;
                childPreorder += containers[childPreorder].containers;
            } else {
                ++next;
            }
        }
        if (isDict) {
            for (const Child& child : children) {
                begin();
                text(child.key);
            }
        }
        open.push_back({own, self.firstChild, self.firstChild + self.children});
    };
    if (top.is_structured()) {
        container(top);
    } else {
        begin();
        object(top);
    }
    while (!open.empty() && !out_.failed() && !tooLarge_) {
        Open& at = open.back();
        if (at.next == at.end) {
            open.pop_back();
            continue;
        }
        const Json& child = *members[at.next++].value;
        if (child.is_structured()) {
            container(child);
        } else {
            begin();
            object(child);
        }
    }
    if (out_.failed() || tooLarge_ || offsets.size() != total)
        return false;

    const std::uint64_t tableAt = out_.position();
    if (tableAt > std::numeric_limits<std::uint32_t>::max())
        return false;
    for (const std::uint32_t offset : offsets)
        integer(offset, 2);
    // The trailer: 6 unused bytes, the sizes of an offset and of a reference, the count of objects, the top
    // object and where the offset table starts.
    put(std::string_view("\0\0\0\0\0\0", 6));
    putByte(kRefBytes);
    putByte(kRefBytes);
    integer(total, 3);
    integer(0, 3);
    integer(tableAt, 3);
    return out_.flush();
}

void PlistBinaryWriter::object(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        text(cText(value.get_ref<const std::string&>()));
        return;
    case Json::value_t::boolean:
        putByte(value.get<bool>() ? 0x09 : 0x08);
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        if (isWrittenAsReal(value)) {
            const double d =
                value.is_number_float() ? value.get<double>() : static_cast<double>(value.get<std::uint64_t>());
            putByte(kReal << 4 | 3);
            integer(std::bit_cast<std::uint64_t>(d), 3);
            return;
        }
        const auto i = value.get<std::int64_t>();
        const unsigned size = i < 0 ? 3 : sizeLog2(static_cast<std::uint64_t>(i));
        putByte(static_cast<unsigned char>(kInteger << 4 | size));
        integer(static_cast<std::uint64_t>(i), size);
        return;
    }
    case Json::value_t::binary: {
        const auto& bytes = value.get_binary();
        marker(kData, bytes.size());
        put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return;
    }
    default:
        return; // containers are written by write(); nulls never reach here
    }
}

void PlistBinaryWriter::text(std::string_view s) {
    const TextForm form = formOf(s);
    if (form.ascii) {
        marker(kAscii, s.size());
        put(s);
        return;
    }
    marker(kUtf16, form.units);
    // Big-endian units in blocks: a long text is not handed on a unit at a time. A block takes the units of
    // the sequences that start in kBlockInput bytes: at most two bytes for each byte, a last sequence's
    // three more included.
    constexpr std::size_t kBlockInput = 2048;
    char block[2 * (kBlockInput + 3)];
    const auto* end = bytesOf(s) + s.size();
    for (const auto* p = bytesOf(s); p < end;) {
        char* out = block;
        p = forEachUtf16Unit(p, p + std::min<std::size_t>(kBlockInput, end - p), end, [&out](std::uint16_t unit) {
            *out++ = static_cast<char>(unit >> 8);
            *out++ = static_cast<char>(unit);
        });
        put(std::string_view(block, out - block));
    }
}

void PlistBinaryWriter::marker(unsigned type, std::uint64_t count) {
    if (count < 15) {
        putByte(static_cast<unsigned char>(type << 4 | count));
        return;
    }
    putByte(static_cast<unsigned char>(type << 4 | 0xF));
    const unsigned size = sizeLog2(count);
    putByte(static_cast<unsigned char>(kInteger << 4 | size));
    integer(count, size);
}

// `value` big-endian in 2^sizeLog2 bytes.
void PlistBinaryWriter::integer(std::uint64_t value, unsigned sizeLog2) {
    const unsigned bytes = 1u << sizeLog2;
    char word[8];
    for (unsigned k = 0; k < bytes; ++k)
        word[k] = static_cast<char>(value >> (8 * (bytes - 1 - k)));
    put(std::string_view(word, bytes));
}

} // namespace platform
