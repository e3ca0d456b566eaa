#include "platform/core/PlistBinaryWriter.h"

#include "platform/core/PlistXmlWriter.h"

#include <bit>
#include <limits>
#include <unordered_map>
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

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Calls `unit` with each UTF-16 unit of UTF-8 `s`; a byte that does not start a well-formed sequence is
// U+FFFD.
template <typename Unit> void forEachUtf16Unit(std::string_view s, Unit&& unit) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    const auto continuation = [&](std::size_t at) { return p + at < end && (p[at] & 0xC0) == 0x80; };
    while (p < end) {
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (p[0] < 0x80) {
            code = p[0];
        } else if (p[0] >= 0xC2 && p[0] <= 0xDF && continuation(1)) {
            code = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
            length = 2;
        } else if (p[0] >= 0xE0 && p[0] <= 0xEF && continuation(1) && continuation(2)) {
            const std::uint32_t c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                code = c;
                length = 3;
            }
        } else if (p[0] >= 0xF0 && p[0] <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
            const std::uint32_t c = (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
            if (c >= 0x10000 && c <= 0x10FFFF) {
                code = c;
                length = 4;
            }
        }
        if (code >= 0x10000) {
            unit(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<std::uint16_t>(code));
        }
        p += length;
    }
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
    if (isAscii(s))
        return markerBytes(s.size()) + s.size();
    std::uint64_t units = 0;
    forEachUtf16Unit(s, [&units](std::uint16_t) { ++units; });
    return markerBytes(units) + 2 * units;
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

// The members of an array or dictionary as written: left-out ones passed over; of keys that end at the same
// NUL, the last one's value, where the first stands (as the library sets them one after another). Such keys
// sort next to one another.
std::vector<Child> childrenOf(const Json& container) {
    std::vector<Child> kept;
    for (auto it = container.begin(); it != container.end(); ++it) {
        if (PlistXmlWriter::isLeftOut(*it))
            continue;
        if (!container.is_object()) {
            kept.push_back({{}, &*it});
            continue;
        }
        const std::string_view key = cText(it.key());
        if (!kept.empty() && kept.back().key == key)
            kept.back().value = &*it;
        else
            kept.push_back({key, &*it});
    }
    return kept;
}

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

    // How many objects each array and dictionary comes to with all it holds, its keys included: the
    // references of a container name its children before they are written.
    std::unordered_map<const Json*, std::uint64_t> objects;
    {
        struct Open {
            const Json* container;
            std::vector<Child> children;
            std::size_t next = 0;
            std::uint64_t count = 1;
        };
        std::vector<Open> open;
        const auto enter = [&open](const Json& container) {
            auto children = childrenOf(container);
            const std::uint64_t keys = container.is_object() ? children.size() : 0;
            open.push_back({&container, std::move(children), 0, 1 + keys});
        };
        if (top.is_structured())
            enter(top);
        while (!open.empty()) {
            Open& at = open.back();
            if (at.next < at.children.size()) {
                const Json& child = *at.children[at.next++].value;
                if (child.is_structured())
                    enter(child);
                else
                    ++at.count;
                continue;
            }
            const std::uint64_t count = at.count;
            objects[at.container] = count;
            open.pop_back();
            if (!open.empty())
                open.back().count += count;
        }
    }
    const std::uint64_t total = top.is_structured() ? objects[&top] : 1;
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
    struct Open {
        std::vector<Child> children;
        std::size_t next = 0;
    };
    std::vector<Open> open;
    const auto container = [&](const Json& value) {
        const std::uint64_t index = offsets.size();
        auto children = childrenOf(value);
        const bool isDict = value.is_object();
        begin();
        marker(isDict ? kDict : kArray, children.size());
        std::uint64_t next = index + 1;
        if (isDict) {
            for (std::size_t k = 0; k < children.size(); ++k)
                integer(next++, 2);
        }
        for (const Child& child : children) {
            integer(next, 2);
            next += child.value->is_structured() ? objects[child.value] : 1;
        }
        for (const Child& child : children) {
            if (isDict) {
                begin();
                text(child.key);
            }
        }
        open.push_back({std::move(children)});
    };
    if (top.is_structured()) {
        container(top);
    } else {
        begin();
        object(top);
    }
    while (!open.empty() && !out_.failed() && !tooLarge_) {
        Open& at = open.back();
        if (at.next == at.children.size()) {
            open.pop_back();
            continue;
        }
        const Json& child = *at.children[at.next++].value;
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
    if (isAscii(s)) {
        marker(kAscii, s.size());
        put(s);
        return;
    }
    std::uint64_t units = 0;
    forEachUtf16Unit(s, [&units](std::uint16_t) { ++units; });
    marker(kUtf16, units);
    forEachUtf16Unit(s, [this](std::uint16_t unit) { integer(unit, 1); });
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
    for (unsigned k = bytes; k-- > 0;)
        putByte(static_cast<unsigned char>(value >> (8 * k)));
}

} // namespace platform
