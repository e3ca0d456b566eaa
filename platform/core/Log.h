#pragma once

#include <fmt/format.h>

#include <string_view>

namespace platform {

// A free-form console line to standard error. Never pass a secret (password, signing key, login body).
void logLine(std::string_view line);

template <class... Args> void log(fmt::format_string<Args...> format, Args&&... args) {
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

} // namespace platform
