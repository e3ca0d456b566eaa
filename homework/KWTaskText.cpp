#include "homework/KWTaskText.h"

#include "platform/ui/TextMetrics.h"

std::string KWTaskText::characters(const std::string& text, std::size_t from, std::size_t to) {
    const std::u32string all = platform::TextMetrics::decode(text);
    if (from >= all.size() || to <= from)
        return {};
    return platform::TextMetrics::encode(std::u32string_view(all).substr(from, std::min(to, all.size()) - from));
}
