#include "circle/NRClassNames.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/core/TextParts.h"
#include "services/KWSettingsKeys.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

using platform::Json;
namespace json = platform::json;

std::string NRClassNames::classCode(const Json& entry) {
    return fmt::format("{}{:03}", json::text(entry, "grade"), json::intValue(entry, "classid"));
}

std::string NRClassNames::className(const Json& myclass, const std::string& code) {
    std::string name;
    if (!myclass.is_array())
        return name;
    for (const auto& entry : myclass)
        if (entry.is_object() && classCode(entry) == code)
            name = json::text(entry, "name");
    return name;
}

Json NRClassNames::storedClasses() {
    const Json userDic = platform::Context::current().settings().value(KWUserDicKey);
    return json::array(userDic, "myclass");
}

std::vector<std::string> NRClassNames::names(const Json& myclass) {
    std::vector<std::string> out;
    if (myclass.is_array())
        for (const auto& entry : myclass)
            if (entry.is_object())
                out.push_back(json::text(entry, "name"));
    return out;
}

std::vector<std::string> NRClassNames::codes(const Json& myclass) {
    std::vector<std::string> out;
    if (myclass.is_array())
        for (const auto& entry : myclass)
            if (entry.is_object())
                out.push_back(classCode(entry));
    return out;
}

std::string NRClassNames::joined(const std::vector<std::string>& codes) {
    return fmt::format("{}", fmt::join(codes, ","));
}

std::vector<std::string> NRClassNames::split(const std::string& codes) {
    if (codes.empty())
        return {};
    return platform::TextParts::split(codes, ',');
}
