#include "ui/KWLogDescription.h"

#include <fmt/format.h>

std::string KWLogDescription(const platform::Json& value) {
    if (value.is_array()) {
        std::string out = fmt::format("{} (\n", value.size());
        for (const auto& element : value)
            out += fmt::format("\t{},\n", KWLogDescription(element));
        return out + ")";
    }
    if (value.is_object()) {
        std::string out = fmt::format("{} {{\n", value.size());
        for (const auto& [key, element] : value.items())
            out += fmt::format("\t\"{}\"={}\n", key, KWLogDescription(element));
        return out + "}";
    }
    return platform::json::text(value);
}
