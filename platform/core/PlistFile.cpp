#include "platform/core/PlistFile.h"

#include "platform/core/Crypto.h"
#include "platform/core/PlistBinaryWriter.h"
#include "platform/core/PlistBoundsCheck.h"
#include "platform/core/PlistXmlWriter.h"
#include "platform/core/RegularFile.h"
#include "platform/core/WithStack.h"
#include "platform/core/WritableFile.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter {
    void operator()(char* p) const { free(p); } // NOLINT: libplist hands out malloc'd strings
};
using CString = std::unique_ptr<char, MallocDeleter>;

// Seconds between 1970-01-01 and 2001-01-01, the epoch of plist dates.
constexpr double kPlistDateEpoch = 978307200.0;

constexpr auto isNull = PlistXmlWriter::isLeftOut;

// Builds the node for a value that is not null.
plist_t toNode(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.items()) {
            if (!isNull(item))
                plist_dict_set_item(dict, key.c_str(), toNode(item));
        }
        return dict;
    }
    case Json::value_t::array: {
        plist_t array = plist_new_array();
        for (const auto& item : value) {
            if (!isNull(item))
                plist_array_append_item(array, toNode(item));
        }
        return array;
    }
    case Json::value_t::string:
        return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Json::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
        // libplist keeps integers as 64-bit words and writes them signed.
        return plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        // Above the signed range the word would read back negative: keep it as a real instead.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return plist_new_real(static_cast<double>(u));
        return plist_new_uint(u);
    }
    case Json::value_t::number_float:
        return plist_new_real(value.get<double>());
    case Json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    default:
        return plist_new_dict(); // not reached: nulls are filtered by the caller
    }
}

// The deepest a tree is walked, whatever the bounds of the check before: a file's values may nest as deep as
// the JSON reader takes, inside the dictionary that holds them.
constexpr int kMaxNodeDepth = json::kMaxDepth + 1;

// Fails (nullopt) on a dict or array nested deeper than `maxDepth`: such a file is not ours, and walking it
// would run this recursion out of stack.
std::optional<Json> fromNode(plist_t node, int maxDepth, int depth = 0) {
    const auto type = plist_get_node_type(node);
    if ((type == PLIST_DICT || type == PLIST_ARRAY) && depth >= maxDepth)
        return std::nullopt;
    switch (type) {
    case PLIST_DICT: {
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &rawKey, &item);
            CString key(rawKey);
            if (!item)
                break;
            auto value = fromNode(item, maxDepth, depth + 1);
            if (!value) {
                free(it); // NOLINT: the iterator is malloc'd by libplist
                return std::nullopt;
            }
            // At the end first: the app writes its keys in order, so most go in without a search.
            members.insert_or_assign(members.end(), key ? key.get() : "", std::move(*value));
        }
        free(it); // NOLINT: the iterator is malloc'd by libplist
        return object;
    }
    case PLIST_ARRAY: {
        // Walked with an iterator: libplist finds an item by its index from the first one, so reading a list
        // item by item by index took the square of its length (100,000 items, 11 s).
        Json array = Json::array();
        array.get_ref<Json::array_t&>().reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            auto value = fromNode(item, maxDepth, depth + 1);
            if (!value) {
                free(it); // NOLINT: the iterator is malloc'd by libplist
                return std::nullopt;
            }
            array.push_back(std::move(*value));
        }
        free(it); // NOLINT: the iterator is malloc'd by libplist
        return array;
    }
    case PLIST_STRING: {
        // Read in place: a long text is copied once, into the value.
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? std::string(text, length) : std::string();
    }
    case PLIST_KEY: {
        char* raw = nullptr;
        plist_get_key_val(node, &raw);
        CString text(raw);
        return text ? std::string(text.get()) : std::string();
    }
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return b != 0;
    }
    case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return static_cast<std::int64_t>(u); // written signed, read back signed
    }
    case PLIST_UID: {
        std::uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return u;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATE: {
        std::int32_t sec = 0;
        std::int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return kPlistDateEpoch + sec + usec / 1e6;
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        CString bytes(raw);
        return crypto::base64Encode(std::string_view(bytes.get() ? bytes.get() : "", bytes ? length : 0));
    }
    default:
        return Json();
    }
}

// The library's own writer, for the values PlistXmlWriter leaves to it.
std::string libraryXml(const Json& value) {
    PlistPtr root(isNull(value) ? plist_new_dict() : toNode(value));
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    root.reset();
    std::string xml(raw ? raw : "", raw ? length : 0);
    plist_to_xml_free(raw);
    return xml;
}

// The XML of `value` to `sink` in pieces, by our writer where it can, else by the library's.
bool writeXml(const Json& value, const PlistXmlWriter::Sink& sink) {
    if (PlistXmlWriter::supports(value))
        return PlistXmlWriter(sink).write(value);
    return sink(libraryXml(value));
}

// Whether `path` is a binary list whose trailer claims more objects than `bounds` takes nodes (as within()
// refuses it): told from its first and last bytes, before the rest is read, so a file of millions of small
// values costs nothing to refuse.
bool claimsMoreObjectsThanNodes(const std::filesystem::path& path, const PlistBounds& bounds) {
    constexpr std::string_view kMagic = "bplist00";
    constexpr std::size_t kTrailer = 32;
    const auto file = RegularFile::open(path);
    char head[kMagic.size()];
    unsigned char trailer[kTrailer];
    if (!file || file->size() < sizeof head + kTrailer || file->readAt(head, sizeof head, 0) != sizeof head ||
        std::string_view(head, sizeof head) != kMagic ||
        file->readAt(trailer, kTrailer, file->size() - kTrailer) != static_cast<ssize_t>(kTrailer))
        return false;
    std::uint64_t count = 0;
    for (std::size_t k = 8; k < 16; ++k)
        count = count << 8 | trailer[k];
    return count > bounds.nodes;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

PlistFile::PlistFile(std::filesystem::path file, PlistBounds bounds, Format format)
    : file_(std::move(file)), bounds_(bounds), format_(format) {}

std::string PlistFile::toXml(const Json& value) {
    std::string xml;
    writeXml(value, [&xml](std::string_view piece) {
        xml.append(piece);
        return true;
    });
    return xml;
}

std::string PlistFile::toBinary(const Json& value) {
    std::string bytes;
    PlistBinaryWriter([&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    }).write(value);
    return bytes;
}

std::optional<Json> PlistFile::fromData(std::string_view data, const PlistBounds& bounds) {
    return parse(data, bounds, nullptr);
}

std::optional<Json> PlistFile::parse(std::string_view data, const PlistBounds& bounds, std::string* whole) {
    if (data.empty() || data.size() > bounds.bytes || data.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // Refused before libplist builds it: a tree nested deep enough runs the stack out as it is read or freed,
    // and one of millions of nodes takes seconds. An XML list refused only for the entities libplist would
    // take long on (an earlier version wrote the texts of a reply that way) is read with its texts cut into
    // parts, which libplist reads one after another.
    bool entitiesOnly = false;
    auto deepest = PlistBoundsCheck::deepestWithin(data, bounds, &entitiesOnly);
    std::optional<std::string> split;
    if (entitiesOnly && (split = PlistBoundsCheck::splitTexts(data, bounds))) {
        data = *split;
        deepest = PlistBoundsCheck::deepestWithin(data, bounds);
    }
    if (!deepest)
        return std::nullopt;
    // Built, read and freed on a stack sized for the deepest tree the text could make, however it reads:
    // libplist recurses once per level (some 50 bytes of stack a level as XML, 100 as binary).
    constexpr std::size_t kStackBase = std::size_t{1} << 20;
    constexpr std::size_t kStackPerLevel = 256;
    std::optional<Json> value;
    const std::size_t stack = kStackBase + *deepest * kStackPerLevel;
    const bool ran = WithStack::run(stack, [&] {
        plist_t raw = nullptr;
        plist_from_memory(data.data(), static_cast<std::uint32_t>(data.size()), &raw);
        PlistPtr root(raw);
        // The text is let go of once built: a file of long texts is held twice at most, not three times.
        split.reset();
        if (whole)
            std::string().swap(*whole);
        if (root)
            value = fromNode(root.get(), std::min(bounds.depth, kMaxNodeDepth));
    });
    return ran ? std::move(value) : std::nullopt;
}

Json PlistFile::withoutNulls(Json value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (isNull(*it)) {
                it = value.erase(it);
            } else {
                *it = withoutNulls(std::move(*it));
                ++it;
            }
        }
    } else if (value.is_array()) {
        Json kept = Json::array();
        for (auto& item : value) {
            if (!isNull(item))
                kept.push_back(withoutNulls(std::move(item)));
        }
        value = std::move(kept);
    }
    return value;
}

std::optional<Json> PlistFile::read(Format* form) const {
    // Not even read past what fromData() takes: a file past the bounds' size is none the owner writes, and
    // one of many gigabytes would not fit in memory. One that
    // takes more memory than there is (a file of a few gigabytes that is mostly a hole costs no room on the
    // disk) cannot be read either: it is not the end of the process.
    try {
        if (claimsMoreObjectsThanNodes(file_, bounds_))
            return std::nullopt;
        auto data = RegularFile::readAll(
            file_, std::min<std::uint64_t>(bounds_.bytes, std::numeric_limits<std::uint32_t>::max()));
        if (!data)
            return std::nullopt;
        const Format read = data->starts_with("bplist00") ? Format::Binary : Format::Xml;
        auto value = parse(*data, bounds_, &*data);
        if (value && form)
            *form = read;
        return value;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool PlistFile::write(const Json& value) const {
    std::filesystem::path folder = file_.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    std::string temp = (folder / ("." + file_.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Straight to the file in pieces: a long list is never held as a whole text.
    const auto toFile = [fd](std::string_view piece) { return WritableFile::writeAll(fd, piece.data(), piece.size()); };
    bool ok = format_ == Format::Binary ? PlistBinaryWriter(toFile).write(value) : writeXml(value, toFile);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), file_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace platform
