#include "platform/core/PlistDepth.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00"; // as libplist tells a binary list from an XML one

} // namespace

bool PlistDepth::within(std::string_view data, int maxContainers) {
    if (data.starts_with(kBinaryMagic))
        return binaryWithin(data, maxContainers);
    // The <plist> element around the containers, and the leaf inside the deepest one.
    return xmlWithin(data, maxContainers + 2);
}

bool PlistDepth::xmlWithin(std::string_view xml, int maxElements) {
    int depth = 0;
    std::size_t i = 0;
    const auto skipPast = [&](std::string_view end) {
        const auto at = xml.find(end, i);
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            i += 2;
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            // A declaration; the document type's internal subset, in brackets, may hold '>'.
            const auto open = xml.find('[', i);
            if (open < xml.find('>', i)) {
                i = open;
                skipPast("]");
            }
            skipPast(">");
        } else if (rest.starts_with("</")) {
            --depth;
            skipPast(">");
        } else {
            // A start tag, to its '>' outside quoted attribute values.
            char quote = 0;
            for (++i; i < xml.size(); ++i) {
                const char c = xml[i];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (i >= xml.size())
                break;
            if (xml[i - 1] != '/' && ++depth > maxElements)
                return false;
            ++i;
        }
    }
    return true;
}

namespace {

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
        valid_ = offsetSize_ >= 1 && offsetSize_ <= 8 && refSize_ >= 1 && refSize_ <= 8 && top_ < count_ &&
                 table_ >= kBinaryMagic.size() && table_ <= objectsEnd_ &&
                 count_ <= (objectsEnd_ - table_) / offsetSize_;
    }

    bool valid() const { return valid_; }
    std::uint64_t count() const { return count_; }
    std::uint64_t top() const { return top_; }

    // An array, set or dictionary: where its references start and how many there are.
    struct Container {
        std::uint64_t refsAt = 0;
        std::uint64_t refs = 0;
    };
    // nullopt for a leaf; false in `ok` when the object cannot be read.
    std::optional<Container> container(std::uint64_t object, bool& ok) const {
        const std::uint64_t at = number(bytes_ + table_ + object * offsetSize_, offsetSize_);
        if (at < kBinaryMagic.size() || at >= table_) {
            ok = false;
            return std::nullopt;
        }
        const unsigned type = bytes_[at] >> 4;
        if (type < 0xA || type > 0xD)
            return std::nullopt;
        std::uint64_t n = bytes_[at] & 0x0F;
        std::uint64_t refsAt = at + 1;
        if (n == 0x0F) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            const unsigned marker = refsAt < table_ ? bytes_[refsAt] : 0;
            const std::uint64_t size = std::uint64_t{1} << (marker & 0x0F);
            if (marker >> 4 != 1 || size > 8 || refsAt + 1 + size > table_) {
                ok = false;
                return std::nullopt;
            }
            n = number(bytes_ + refsAt + 1, static_cast<unsigned>(size));
            refsAt += 1 + size;
        }
        const std::uint64_t room = (table_ - refsAt) / refSize_;
        const std::uint64_t refs = type == 0xD ? n * 2 : n;
        if (n > room || refs > room) {
            ok = false;
            return std::nullopt;
        }
        return Container{refsAt, refs};
    }
    std::uint64_t ref(const Container& c, std::uint64_t i) const { return number(bytes_ + c.refsAt + i * refSize_, refSize_); }

private:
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

bool PlistDepth::binaryWithin(std::string_view data, int maxContainers) {
    const BinaryList list(data);
    if (!list.valid())
        return false; // not a list whose depth can be told: not one to build
    // A walk from the top object with a stack of its own. What is known of a container (how deep it nests,
    // how many nodes its tree has) is kept, so an object referenced from many places is walked once; one
    // met again while it is being walked is a loop. The tree libplist would build copies a shared object
    // at every reference: it may hold no more nodes than the file has bytes, as a list without shared
    // containers never does.
    constexpr std::int16_t kUnseen = -2, kWalking = -1;
    std::vector<std::int16_t> depth(list.count(), kUnseen);
    std::vector<std::uint64_t> nodes(list.count(), 0);
    const std::uint64_t maxNodes = data.size();
    struct Step {
        std::uint64_t object;
        BinaryList::Container container;
        std::uint64_t next = 0;
        int below = 0;           // the deepest nesting of the children walked so far
        std::uint64_t nodes = 1; // the nodes of its tree so far, itself included
    };
    std::vector<Step> path;
    // Starts walking `object`; false when it cannot be read or nests too deep.
    const auto enter = [&](std::uint64_t object) {
        bool ok = true;
        const auto container = list.container(object, ok);
        if (!ok)
            return false;
        if (!container) {
            depth[object] = 0;
            nodes[object] = 1;
            return true;
        }
        if (static_cast<int>(path.size()) >= maxContainers)
            return false;
        depth[object] = kWalking;
        path.push_back({object, *container});
        return true;
    };
    if (!enter(list.top()))
        return false;
    while (!path.empty()) {
        if (path.back().next < path.back().container.refs) {
            const std::uint64_t child = list.ref(path.back().container, path.back().next++);
            if (child >= list.count() || depth[child] == kWalking)
                return false;
            if (depth[child] == kUnseen) {
                if (!enter(child))
                    return false;
                if (depth[child] == kWalking)
                    continue; // walked now; its parent hears of it when it is done
            }
            Step& parent = path.back();
            if (static_cast<int>(path.size()) + depth[child] > maxContainers)
                return false;
            parent.below = std::max<int>(parent.below, depth[child]);
            parent.nodes += nodes[child];
            if (parent.nodes > maxNodes)
                return false;
            continue;
        }
        const Step done = path.back();
        path.pop_back();
        depth[done.object] = static_cast<std::int16_t>(done.below + 1);
        nodes[done.object] = done.nodes;
        if (!path.empty()) {
            path.back().below = std::max(path.back().below, done.below + 1);
            path.back().nodes += done.nodes;
            if (path.back().nodes > maxNodes)
                return false;
        }
    }
    return true;
}

} // namespace platform
