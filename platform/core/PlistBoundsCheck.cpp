#include "platform/core/PlistBoundsCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00"; // as libplist tells a binary list from an XML one

// How many times '<' comes right before one of `names` in `text`, wherever it stands: a bound that needs
// no grammar, as every element of those names starts so.
std::uint64_t countAfterLt(std::string_view text, std::initializer_list<std::string_view> names) {
    std::uint64_t n = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        for (const auto name : names)
            n += rest.starts_with(name) ? 1 : 0;
    }
    return n;
}

// The parts of a binary list that tell how its objects reference one another.
class BinaryList {
public:
    explicit BinaryList(std::string_view data) : bytes_(reinterpret_cast<const unsigned char*>(data.data())) {
        constexpr std::size_t kTrailer = 32;
        if (data.size() < kBinaryMagic.size() + kTrailer)
            return;
        const unsigned char* trailer = bytes_ + data.size() - kTrailer;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = number(trailer + 8, 8);
        top_ = number(trailer + 16, 8);
        table_ = number(trailer + 24, 8);
        objectsEnd_ = data.size() - kTrailer;
        // Every object starts with a marker byte of its own between the header and the offset table, so a
        // list holds no more objects than those bytes: a trailer that claims more is not believed (it would
        // size what reads the list, libplist included, by a count the file does not hold).
        valid_ = offsetSize_ >= 1 && offsetSize_ <= 8 && refSize_ >= 1 && refSize_ <= 8 && top_ < count_ &&
                 table_ >= kBinaryMagic.size() && table_ <= objectsEnd_ &&
                 count_ <= (objectsEnd_ - table_) / offsetSize_ && count_ <= table_ - kBinaryMagic.size();
    }

    bool valid() const { return valid_; }
    std::uint64_t count() const { return count_; }
    std::uint64_t top() const { return top_; }

    // How many of the objects are arrays, sets or dictionaries, whether referenced or not; counted up to one
    // past `limit`.
    std::uint64_t containerObjects(std::uint64_t limit = UINT64_MAX - 1) const {
        std::uint64_t n = 0;
        for (std::uint64_t object = 0; valid_ && object < count_ && n <= limit; ++object) {
            const std::uint64_t at = offset(object);
            n += at < objectsEnd_ && isContainer(bytes_[at] >> 4) ? 1 : 0;
        }
        return n;
    }

    // An array, set or dictionary: where its references start and how many there are, and how many keys a
    // dictionary has.
    struct Container {
        std::uint64_t refsAt = 0;
        std::uint64_t refs = 0;
        std::uint64_t keys = 0;
    };
    // nullopt for a leaf; false in `ok` when the object cannot be read.
    std::optional<Container> container(std::uint64_t object, bool& ok) const {
        const std::uint64_t at = offset(object);
        if (at < kBinaryMagic.size() || at >= table_) {
            ok = false;
            return std::nullopt;
        }
        const unsigned type = bytes_[at] >> 4;
        if (!isContainer(type))
            return std::nullopt;
        std::uint64_t n = 0, refsAt = 0;
        if (!count(at, n, refsAt)) {
            ok = false;
            return std::nullopt;
        }
        const std::uint64_t room = (table_ - refsAt) / refSize_;
        const std::uint64_t refs = type == 0xD ? n * 2 : n;
        if (n > room || refs > room) {
            ok = false;
            return std::nullopt;
        }
        return Container{refsAt, refs, type == 0xD ? n : 0};
    }
    std::uint64_t ref(const Container& c, std::uint64_t i) const {
        return number(bytes_ + c.refsAt + i * refSize_, refSize_);
    }

    // A leaf (one container() said is none): the bytes its value takes once built, a string's or data's
    // length (UTF-16 counted by its bytes), else 0. false in `ok` when they run past the objects, or when a
    // string holds a NUL, on which libplist aborts.
    std::uint64_t leafBytes(std::uint64_t object, bool& ok) const {
        const std::uint64_t at = offset(object);
        const unsigned type = bytes_[at] >> 4;
        if (type < 0x4 || type > 0x6)
            return 0;
        std::uint64_t n = 0, from = 0;
        if (!count(at, n, from) || n > table_ - from || (type == 0x6 && n > (table_ - from) / 2)) {
            ok = false;
            return 0;
        }
        const std::uint64_t size = type == 0x6 ? n * 2 : n;
        const unsigned char* p = bytes_ + from;
        if (type == 0x5 && std::find(p, p + size, 0) != p + size)
            ok = false;
        for (std::uint64_t k = 0; type == 0x6 && k < size; k += 2)
            if (p[k] == 0 && p[k + 1] == 0)
                ok = false;
        return size;
    }

private:
    static bool isContainer(unsigned type) { return type >= 0xA && type <= 0xD; }
    std::uint64_t offset(std::uint64_t object) const {
        return number(bytes_ + table_ + object * offsetSize_, offsetSize_);
    }
    // The count in the marker at `at` (or, for 0xF, in the integer object after it, of 1, 2, 4 or 8 bytes),
    // and where what it counts starts; false when that runs past the objects.
    bool count(std::uint64_t at, std::uint64_t& n, std::uint64_t& after) const {
        n = bytes_[at] & 0x0F;
        after = at + 1;
        if (n != 0x0F)
            return true;
        const unsigned marker = after < table_ ? bytes_[after] : 0;
        const std::uint64_t size = std::uint64_t{1} << (marker & 0x0F);
        if (marker >> 4 != 1 || size > 8 || after + 1 + size > table_)
            return false;
        n = number(bytes_ + after + 1, static_cast<unsigned>(size));
        after += 1 + size;
        return true;
    }

    static std::uint64_t number(const unsigned char* p, unsigned size) {
        std::uint64_t value = 0;
        for (unsigned k = 0; k < size; ++k)
            value = value << 8 | p[k];
        return value;
    }

    const unsigned char* bytes_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t count_ = 0, top_ = 0, table_ = 0, objectsEnd_ = 0;
    bool valid_ = false;
};

} // namespace

bool PlistBoundsCheck::within(std::string_view data, const PlistBounds& bounds) {
    return deepestWithin(data, bounds).has_value();
}

std::optional<std::uint64_t> PlistBoundsCheck::deepestWithin(std::string_view data, const PlistBounds& bounds,
                                                             bool* entitiesOnly) {
    if (entitiesOnly)
        *entitiesOnly = false;
    std::uint64_t deepest = 0;
    if (data.starts_with(kBinaryMagic) ? !binaryWithin(data, bounds, deepest)
                                       : !xmlWithin(data, bounds, deepest, entitiesOnly))
        return std::nullopt;
    return deepest;
}

std::uint64_t PlistBoundsCheck::deepestPossible(std::string_view data) {
    if (data.starts_with(kBinaryMagic))
        return BinaryList(data).containerObjects();
    return countAfterLt(data, {"array", "dict"});
}

bool PlistBoundsCheck::xmlWithin(std::string_view xml, const PlistBounds& bounds, std::uint64_t& containers,
                                 bool* entitiesOnly) {
    if (xml.find('\0') != std::string_view::npos)
        return false; // a NUL in a string makes libplist abort
    XmlTotals totals;
    if (!xmlScan(xml, bounds, &totals, nullptr))
        return false;
    if (totals.entityShift > kMaxEntityShift) {
        if (entitiesOnly)
            *entitiesOnly = true;
        return false;
    }
    containers = totals.containers;
    return true;
}

std::optional<std::string> PlistBoundsCheck::splitTexts(std::string_view xml, const PlistBounds& bounds,
                                                        std::size_t partBytes) {
    std::vector<Text> texts;
    if (xml.starts_with(kBinaryMagic) || !xmlScan(xml, bounds, nullptr, &texts))
        return std::nullopt;
    std::string split;
    split.reserve(xml.size() + xml.size() / std::max<std::size_t>(partBytes, 1) * 8);
    std::size_t copied = 0;
    for (const Text& text : texts) {
        if (text.end - text.begin <= partBytes ||
            xml.substr(text.begin, text.end - text.begin).find('&') == std::string_view::npos)
            continue;
        std::size_t part = text.begin; // where the part being made starts
        for (std::size_t at = text.begin; at < text.end; ++at) {
            // Never inside an entity (libplist joins the parts' bytes: a UTF-8 sequence may be cut).
            if (at - part >= partBytes) {
                split.append(xml.substr(copied, at - copied));
                split.append("<!---->");
                copied = part = at;
            }
            if (xml[at] == '&') {
                const std::size_t end = xml.find(';', at);
                if (end >= text.end)
                    break; // libplist refuses the text
                at = end;
            }
        }
    }
    split.append(xml.substr(copied));
    return split;
}

bool PlistBoundsCheck::xmlScan(std::string_view xml, const PlistBounds& bounds, XmlTotals* totals,
                               std::vector<Text>* texts) {
    const std::size_t maxContainers = static_cast<std::size_t>(std::max(bounds.depth, 0));
    // The <plist> element around the containers, and the leaf inside the deepest one.
    const std::size_t maxElements = maxContainers + 2;
    struct Open {
        bool container = false;
        bool joined = false; // libplist joins the parts of its text that comments split (<string>, <key>)
        std::uint64_t keys = 0;
    };
    std::vector<Open> open;     // the elements open where the scan is
    std::size_t containers = 0; // of them
    std::size_t i = 0;
    // Past `end`, skipping text in double quotes as libplist does where it looks for the end of an
    // instruction, of a document type's internal subset, and of a tag.
    // false when there is none.
    const auto skipPastQuoted = [&](std::string_view end) {
        for (; i < xml.size(); ++i) {
            if (xml[i] == '"') {
                const auto close = xml.find('"', i + 1);
                if (close == std::string_view::npos)
                    break;
                i = close;
            } else if (xml[i] == end[0] && xml.substr(i).starts_with(end)) {
                i += end.size();
                return true;
            }
        }
        i = xml.size();
        return false;
    };
    const auto skipPast = [&](std::string_view end) {
        const auto at = xml.find(end, i);
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    std::size_t textFrom = 0; // where the character data before the next '<' starts
    std::size_t scanned = 0;  // where the scan of the elements goes on: a '<' before it stands in markup passed
    bool scanning = true;     // false past a tag that never ends
    std::size_t afterLt = 0;  // just past the '<' before
    // Every '<' in turn: the totals count at each, wherever it stands; the elements are scanned from those
    // that stand outside the markup passed.
    for (std::size_t lt = xml.find('<');; lt = xml.find('<', lt + 1)) {
        if (totals) {
            // libplist takes out each entity by moving the rest of its text (up to the next tag, comment or
            // CDATA section) over it; counted to the next '<' wherever it stands, which is never less.
            const std::string_view upToLt = xml.substr(0, lt);
            for (std::size_t amp = afterLt; (amp = upToLt.find('&', amp)) != std::string_view::npos; ++amp)
                totals->entityShift += upToLt.size() - amp;
        }
        if (lt == std::string_view::npos)
            break;
        afterLt = lt + 1;
        if (totals) {
            const std::string_view name = xml.substr(afterLt);
            totals->containers += name.starts_with("array") || name.starts_with("dict") ? 1 : 0;
            totals->keys += name.starts_with("key") ? 1 : 0;
            totals->nodes +=
                name.empty() || name.starts_with("plist") || name[0] == '/' || name[0] == '!' || name[0] == '?' ? 0 : 1;
            if (totals->containers > bounds.containers || totals->keys > bounds.keys || totals->nodes > bounds.nodes)
                return false;
        }
        if (!scanning || lt < scanned)
            continue;
        i = lt;
        if (texts && i > textFrom && !open.empty() && open.back().joined)
            texts->push_back({textFrom, i});
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            i += 1; // as libplist reads it, "<?>" is a whole instruction
            skipPastQuoted("?>");
        } else if (rest.starts_with("<!")) {
            // A declaration, to its first '>' or '[' outside a quoted literal; the document type's internal
            // subset, in brackets, ends at "]>".
            std::size_t j = i + 2;
            for (bool quoted = false; j < xml.size(); ++j) {
                if (xml[j] == '"')
                    quoted = !quoted;
                else if (!quoted && (xml[j] == '>' || xml[j] == '['))
                    break;
            }
            i = j;
            if (j < xml.size() && xml[j] == '[')
                skipPastQuoted("]>");
            else
                skipPast(">");
        } else if (rest.starts_with("</")) {
            if (!open.empty()) {
                containers -= open.back().container ? 1 : 0;
                open.pop_back();
            }
            skipPastQuoted(">");
        } else {
            const std::size_t nameEnd = std::min(xml.find_first_of(" \t\r\n/<>", i + 1), xml.size());
            const std::string_view name = xml.substr(i + 1, nameEnd - i - 1);
            if (!skipPastQuoted(">")) {
                scanning = false; // libplist refuses the list; the totals are still counted
                continue;
            }
            if (name == "key" && !open.empty() && ++open.back().keys > bounds.keysPerDictionary)
                return false;
            const bool empty = xml[i - 2] == '/'; // <tag/>, which holds nothing
            const bool container = !empty && (name == "array" || name == "dict");
            containers += container ? 1 : 0;
            if (!empty)
                open.push_back({container, name == "string" || name == "key", 0});
            if (containers > maxContainers || open.size() > maxElements)
                return false;
        }
        textFrom = scanned = i;
    }
    if (texts && scanning && textFrom < xml.size() && !open.empty() && open.back().joined)
        texts->push_back({textFrom, xml.size()});
    return true;
}

bool PlistBoundsCheck::binaryWithin(std::string_view data, const PlistBounds& bounds, std::uint64_t& containers) {
    const BinaryList list(data);
    if (!list.valid())
        return false; // not a list whose depth can be told: not one to build
    // A writer that shares nothing makes an object a node; one that shares makes fewer objects.
    if (list.count() > bounds.nodes)
        return false;
    // A walk from the top object with a stack of its own. What is known of an object (how deep it nests,
    // what its tree holds) is kept, so an object referenced from many places is walked once; one met again
    // while it is being walked is a loop. The tree libplist would build copies a shared object at every
    // reference: it may hold no more nodes than the file has bytes, as a list without shared containers
    // never does, and its containers and keys count with every copy.
    // What the tree of an object holds, itself included.
    struct Tree {
        std::uint64_t nodes = 1;
        std::uint64_t bytes = 0; // of its strings and data
        std::uint64_t containers = 0;
        std::uint64_t keys = 0;
    };
    constexpr std::int32_t kWalking = -1;
    struct Known {
        std::int32_t depth = kWalking; // arrays and dictionaries nested in it, itself included
        Tree tree;
    };
    // Only the objects reached are kept, never as many as the trailer claims: the walk costs what the tree
    // holds, whatever the count.
    std::unordered_map<std::uint64_t, Known> known;
    // The strings and data of a tree are copied at every reference as well; their bytes may come to a
    // generous multiple of the file's (files share their keys, which are copied into every dictionary).
    const std::uint64_t maxNodes =
        std::min(bounds.nodes, data.size() / std::max<std::uint64_t>(bounds.bytesPerNode, 1));
    const std::uint64_t maxBytes = 64 * std::uint64_t{data.size()} + (std::uint64_t{16} << 20);
    const int maxContainers = bounds.depth;
    struct Step {
        std::uint64_t object;
        BinaryList::Container container;
        std::uint64_t next = 0;
        int below = 0; // the deepest nesting of the children walked so far
        Tree tree;     // so far
    };
    // Adds a walked tree to its parent's; false past any bound.
    const auto add = [&](Step& parent, const Tree& child) {
        Tree& tree = parent.tree;
        tree.nodes += child.nodes;
        tree.bytes += child.bytes;
        tree.containers += child.containers;
        tree.keys += child.keys;
        return tree.nodes <= maxNodes && tree.bytes <= maxBytes && tree.containers <= bounds.containers &&
               tree.keys <= bounds.keys;
    };
    std::vector<Step> path;
    // Starts walking `object`, not seen before; false when it cannot be read or holds too much.
    const auto enter = [&](std::uint64_t object) {
        bool ok = true;
        const auto container = list.container(object, ok);
        if (!ok)
            return false;
        if (!container) {
            Known& leaf = known[object];
            leaf.depth = 0;
            leaf.tree.bytes = list.leafBytes(object, ok);
            return ok && leaf.tree.bytes <= maxBytes;
        }
        if (static_cast<int>(path.size()) >= maxContainers || container->keys > bounds.keysPerDictionary)
            return false;
        known[object].depth = kWalking;
        path.push_back({object, *container, 0, 0, Tree{1, 0, 1, container->keys}});
        return true;
    };
    if (!enter(list.top()))
        return false;
    while (!path.empty()) {
        if (path.back().next < path.back().container.refs) {
            const std::uint64_t child = list.ref(path.back().container, path.back().next++);
            if (child >= list.count())
                return false;
            auto seen = known.find(child);
            if (seen != known.end() && seen->second.depth == kWalking)
                return false; // met again while it is walked: a loop
            if (seen == known.end()) {
                if (!enter(child))
                    return false;
                seen = known.find(child);
                if (seen->second.depth == kWalking)
                    continue; // walked now; its parent hears of it when it is done
            }
            Step& parent = path.back();
            if (static_cast<int>(path.size()) + seen->second.depth > maxContainers)
                return false;
            parent.below = std::max<int>(parent.below, seen->second.depth);
            if (!add(parent, seen->second.tree))
                return false;
            continue;
        }
        const Step done = path.back();
        path.pop_back();
        Known& walked = known[done.object];
        walked.depth = done.below + 1;
        walked.tree = done.tree;
        if (!path.empty()) {
            path.back().below = std::max(path.back().below, done.below + 1);
            if (!add(path.back(), done.tree))
                return false;
        }
    }
    // Every array and dictionary among the objects, referenced or not, counts toward how deep libplist could
    // nest them: looked at every one after the walk, which stops early in a list that holds too much.
    containers = list.containerObjects(bounds.containers);
    return containers <= bounds.containers;
}

} // namespace platform
