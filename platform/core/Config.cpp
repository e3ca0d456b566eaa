#include "platform/core/Config.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace platform {

namespace {

// A JSON object from a file; nullopt (with a console line naming the file, never its values) otherwise.
std::optional<Json> readObject(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log("Config: cannot read {}", file.string());
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto value = json::parseObject(text);
    if (!value)
        log("Config: {} is not a JSON object", file.string());
    return value;
}

} // namespace

Config::Config(Json values) {
    if (values.is_object())
        values_ = std::move(values);
}

Config Config::load(const std::filesystem::path& defaultsFile, const std::filesystem::path& overrideFile) {
    Config config;
    if (!defaultsFile.empty()) {
        if (auto defaults = readObject(defaultsFile))
            config.values_ = std::move(*defaults);
    }
    if (!overrideFile.empty()) {
        if (auto overrides = readObject(overrideFile)) {
            for (auto& [key, value] : overrides->items())
                config.values_[key] = std::move(value);
        }
    }
    return config;
}

std::filesystem::path Config::assetsDir() {
    if (const char* dir = std::getenv("HARBOR_QUILL_ASSETS"); dir && *dir)
        return dir;
    return std::filesystem::path(HQ_SOURCE_DIR) / "assets";
}

std::string Config::string(std::string_view key) const {
    return json::text(values_, key);
}

void Config::set(std::string_view key, Json value) {
    values_[std::string(key)] = std::move(value);
}

} // namespace platform
