#include "platform/sdk/CallbackUrl.h"

#include <cctype>
#include <charconv>

namespace platform {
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

// A malformed escape is kept as it stands.
std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::optional<CallbackUrl> CallbackUrl::parse(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || !isValidScheme(url.substr(0, colon)))
        return std::nullopt;
    CallbackUrl result;
    result.scheme_ = toLower(url.substr(0, colon));

    std::string_view rest = url.substr(colon + 1);
    if (rest.starts_with("//"))
        rest.remove_prefix(2);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    // The messaging apps put their answer either in a query or straight after "//".
    if (const auto question = rest.find('?'); question != std::string_view::npos)
        rest = rest.substr(question + 1);

    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto eq = pair.find('=');
        std::string key = percentDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string{} : percentDecode(pair.substr(eq + 1));
        result.params_.emplace(std::move(key), std::move(value)); // the first value wins
    }
    return result;
}

bool CallbackUrl::hasScheme(std::string_view scheme) const {
    return scheme_ == toLower(scheme);
}

std::optional<std::string> CallbackUrl::param(std::string_view key) const {
    const auto it = params_.find(key);
    if (it == params_.end())
        return std::nullopt;
    return it->second;
}

std::optional<int> CallbackUrl::intParam(std::string_view key) const {
    const auto value = param(key);
    if (!value || value->empty())
        return std::nullopt;
    const char* first = value->data();
    const char* last = first + value->size();
    if (*first == '+')
        ++first;
    int number = 0;
    const auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc{} || end != last)
        return std::nullopt;
    return number;
}

std::string CallbackUrl::toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool CallbackUrl::isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front())))
        return false;
    for (const char c : scheme) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

} // namespace platform
