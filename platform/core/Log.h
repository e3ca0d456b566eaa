#pragma once

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace platform {

// A free-form console line to standard error. Never pass a secret (password, signing key, login body).
void logLine(std::string_view line);

// A JSON value as one compact line (its dump()), written in pieces as it is formatted: a reply of many
// megabytes is never held as text beside its parsed tree.
void logJsonLine(const nlohmann::json& value);

template <class... Args> void log(fmt::format_string<Args...> format, Args&&... args) {
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

} // namespace platform
