#include "platform/core/PlistExtent.h"

#include "platform/core/PlistBinaryWriter.h"
#include "platform/core/PlistXmlWriter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

PlistExtent PlistExtent::of(const Json& value) {
    PlistExtent extent;
    if (PlistXmlWriter::isLeftOut(value))
        return extent;
    extent.bytes = PlistBinaryWriter::objectBytes(value) + PlistBinaryWriter::kPerObjectBytes;
    extent.nodes = 1;
    if (!value.is_structured())
        return extent;
    std::vector<std::pair<const Json*, int>> open{{&value, 1}}; // a container and how deep it stands
    while (!open.empty()) {
        const auto [container, level] = open.back();
        open.pop_back();
        ++extent.containers;
        extent.depth = std::max(extent.depth, level);
        std::uint64_t members = 0;
        for (auto it = container->begin(); it != container->end(); ++it) {
            const Json& item = *it;
            if (PlistXmlWriter::isLeftOut(item))
                continue;
            ++members;
            extent.bytes += PlistBinaryWriter::objectBytes(item) + PlistBinaryWriter::kPerObjectBytes;
            ++extent.nodes;
            if (container->is_object()) {
                extent.bytes += PlistBinaryWriter::keyBytes(it.key()) + PlistBinaryWriter::kPerObjectBytes;
                ++extent.nodes;
            }
            if (item.is_structured())
                open.emplace_back(&item, level + 1);
        }
        if (container->is_object()) {
            extent.keys += members;
            extent.keysPerDictionary = std::max(extent.keysPerDictionary, members);
        }
    }
    return extent;
}

PlistExtent PlistExtent::member(const std::string& key, const Json& value) {
    PlistExtent extent = of(value);
    extent.bytes += PlistBinaryWriter::keyBytes(key) + PlistBinaryWriter::kPerObjectBytes;
    ++extent.nodes;
    return extent;
}

PlistExtent PlistExtent::dictionaryOf(std::span<const PlistExtent> members) {
    PlistExtent dictionary{.depth = 1,
                           .containers = 1,
                           .keys = members.size(),
                           .keysPerDictionary = members.size(),
                           .nodes = 1,
                           .bytes = PlistBinaryWriter::containerBytes(true, members.size()) +
                                    PlistBinaryWriter::kPerObjectBytes};
    for (const PlistExtent& member : members) {
        dictionary.depth = std::max(dictionary.depth, member.depth + 1);
        dictionary.containers += member.containers;
        dictionary.keys += member.keys;
        dictionary.keysPerDictionary = std::max(dictionary.keysPerDictionary, member.keysPerDictionary);
        dictionary.nodes += member.nodes;
        dictionary.bytes += member.bytes;
    }
    return dictionary;
}

std::uint64_t PlistExtent::fileBytes() const {
    return bytes + PlistBinaryWriter::kFileBytes;
}

bool PlistExtent::within(const PlistBounds& bounds) const {
    return depth <= bounds.depth && containers <= bounds.containers && keys <= bounds.keys &&
           keysPerDictionary <= bounds.keysPerDictionary && nodes <= bounds.nodes && fileBytes() <= bounds.bytes;
}

} // namespace platform
