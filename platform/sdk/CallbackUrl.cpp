#include "platform/sdk/CallbackUrl.h"

#include "platform/core/Url.h"

#include <cctype>
#include <charconv>

namespace platform {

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

    for (auto& [key, value] : url::parseQuery(rest))
        result.params_.emplace(std::move(key), std::move(value)); // the first value wins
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
