#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The address another app opens to answer a share: "scheme://key=value&..." or
// "scheme://host/path?key=value&...". The SDK stand-ins read it with this; a text that is not such an
// address parses to nothing.
class CallbackUrl {
public:
    static std::optional<CallbackUrl> parse(std::string_view url);

    // Lower case: schemes compare without regard to case.
    const std::string& scheme() const { return scheme_; }
    bool hasScheme(std::string_view scheme) const;
    // The first value given for the key, percent-decoded.
    std::optional<std::string> param(std::string_view key) const;
    // The value as a whole decimal integer (optional sign); nothing when missing, not a number or out of range.
    std::optional<int> intParam(std::string_view key) const;

    static std::string toLower(std::string_view text);
    // A valid scheme: a letter, then letters, digits, "+", "-" or ".".
    static bool isValidScheme(std::string_view scheme);

private:
    std::string scheme_;
    std::map<std::string, std::string, std::less<>> params_;
};

} // namespace platform
