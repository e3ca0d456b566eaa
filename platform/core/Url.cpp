#include "platform/core/Url.h"

#include <cctype>

#include <algorithm>

namespace platform::url {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Every byte outside A-Z a-z 0-9 - . _ ~ and `keep` as "%XX" (upper-case hexadecimal).
std::string escaped(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || keep.find(c) != std::string_view::npos;
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

} // namespace

std::string percentDecode(std::string_view text, Plus plus) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(c == '+' && plus == Plus::Space ? ' ' : c);
    }
    return out;
}

Pairs parseQuery(std::string_view text, Plus plus) {
    Pairs pairs;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                pairs.emplace_back(percentDecode(pair, plus), std::string());
            else
                pairs.emplace_back(percentDecode(pair.substr(0, eq), plus), percentDecode(pair.substr(eq + 1), plus));
        }
        if (amp == std::string_view::npos)
            break;
        text.remove_prefix(amp + 1);
    }
    return pairs;
}

bool isWebAddress(std::string_view text) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        return text.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                   return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
               });
    };
    std::size_t hostAt = 0;
    if (startsWithNoCase("http://"))
        hostAt = 7;
    else if (startsWithNoCase("https://"))
        hostAt = 8;
    else
        return false;
    if (text.size() == hostAt || text[hostAt] == '/' || text[hostAt] == '?' || text[hostAt] == '#')
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

std::string fileUrl(std::string_view absolutePath) {
    if (absolutePath.empty() || absolutePath.front() != '/')
        return {};
    return "file://" + escaped(absolutePath, "/");
}

std::string pathSegment(std::string_view text) {
    if (text.empty() || text == "." || text == "..")
        return {};
    return escaped(text, "");
}

std::string filePath(std::string_view address) {
    constexpr std::string_view scheme = "file://";
    if (address.size() < scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), address.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return {};
    std::string_view rest = address.substr(scheme.size());
    constexpr std::string_view localhost = "localhost/";
    if (rest.substr(0, localhost.size()) == localhost)
        rest.remove_prefix(localhost.size() - 1);
    if (rest.empty() || rest.front() != '/')
        return {};
    std::string path = percentDecode(rest);
    if (path.find('\0') != std::string::npos)
        return {};
    return path;
}

} // namespace platform::url
