#include "platform/core/Config.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

namespace platform {

namespace {

// The kind of value each known key takes (the others are not checked).
enum class Kind { Text, Object };
constexpr std::pair<const char*, Kind> kKnownKeys[] = {
    {"mainApiBase", Kind::Text},      {"uploadApiBase", Kind::Text},
    {"fileServiceBase", Kind::Text},  {"cloudDiskBase", Kind::Text},
    {"avatarBase", Kind::Text},       {"wechatAppId", Kind::Text},
    {"qqAppId", Kind::Text},          {"analyticsKey", Kind::Text},
    {"uploadSigningKey", Kind::Text}, {"bundleIdentifier", Kind::Text},
    {"bundleVersion", Kind::Text},    {"audioInput", Kind::Object},
    {"cameraPhoto", Kind::Text},      {"cameraVideo", Kind::Text},
    {"network", Kind::Text},          {"bundleShortVersion", Kind::Text},
    {"camera", Kind::Text},           {"photoLibrary", Kind::Text},
};

// The settings that take one of a fixed set of texts: the key, the member of its object that holds the
// choice ("" for the value itself), and the texts it takes. A missing one takes its default.
struct FixedChoice {
    const char* key;
    const char* member;
    std::span<const char* const> values;
};
constexpr const char* kCameraChoices[] = {"available", "none"};
constexpr const char* kNetworkChoices[] = {"wifi", "cellular", "none"};
constexpr const char* kAudioModes[] = {"tone", "silence", "file"};
constexpr const char* kPhotoLibraryChoices[] = {"allowed", "denied"};
constexpr FixedChoice kFixedChoices[] = {
    {"camera", "", kCameraChoices},
    {"network", "", kNetworkChoices},
    {"photoLibrary", "", kPhotoLibraryChoices},
    {"audioInput", "mode", kAudioModes},
};

// Why the setting's choice is not one it takes ("" when it is, or when it is not given); names the setting
// and its choices, never the value given.
std::string choiceProblem(const Json& values, const FixedChoice& choice) {
    auto it = values.find(choice.key);
    if (it == values.end())
        return {};
    const Json* value = &*it;
    std::string name = fmt::format("\"{}\"", choice.key);
    if (*choice.member) {
        if (!value->is_object())
            return {};
        auto member = value->find(choice.member);
        if (member == value->end())
            return {};
        value = &*member;
        name = fmt::format("\"{}\" of {}", choice.member, name);
    }
    for (const char* allowed : choice.values)
        if (value->is_string() && value->get<std::string>() == allowed)
            return {};
    std::string listed;
    for (std::size_t i = 0; i < choice.values.size(); ++i)
        listed += fmt::format("{}\"{}\"",
                              i == 0                          ? ""
                              : i + 1 == choice.values.size() ? " or "
                                                              : ", ",
                              choice.values[i]);
    return fmt::format("{} takes {}", name, listed);
}

// A JSON object from a file; nullopt with `why` (naming neither the file nor its values) otherwise.
std::optional<Json> readObject(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        why = "is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto value = json::parse(text);
    if (!value)
        why = "is not JSON";
    else if (!value->is_object())
        why = "is not a JSON object";
    else
        return value;
    return std::nullopt;
}

// A JSON object from a file; nullopt (with a console line naming the file, never its values) otherwise.
std::optional<Json> readObject(const std::filesystem::path& file) {
    std::string why;
    auto value = readObject(file, why);
    if (!value)
        log("Config: {}: {}", file.string(), why);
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

std::string Config::problemWith(const std::filesystem::path& file) {
    std::string why;
    auto values = readObject(file, why);
    if (!values)
        return why;
    for (const auto& [key, kind] : kKnownKeys) {
        auto it = values->find(key);
        if (it == values->end())
            continue;
        if (kind == Kind::Text && !it->is_string())
            return fmt::format("\"{}\" is not a text", key);
        if (kind == Kind::Object && !it->is_object())
            return fmt::format("\"{}\" is not an object", key);
    }
    for (const auto& choice : kFixedChoices)
        if (auto problem = choiceProblem(*values, choice); !problem.empty())
            return problem;
    return {};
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
