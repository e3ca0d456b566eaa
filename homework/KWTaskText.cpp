#include "homework/KWTaskText.h"

#include "platform/ui/TextMetrics.h"

std::vector<std::string> KWTaskText::split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::string KWTaskText::characters(const std::string& text, std::size_t from, std::size_t to) {
    const std::u32string all = platform::TextMetrics::decode(text);
    if (from >= all.size() || to <= from)
        return {};
    return platform::TextMetrics::encode(std::u32string_view(all).substr(from, std::min(to, all.size()) - from));
}
