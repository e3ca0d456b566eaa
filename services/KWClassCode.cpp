#include "services/KWClassCode.h"

#include <fmt/format.h>

using platform::Json;

std::string KWClassCode::List::joinedCodes() const {
    return fmt::format("{}", fmt::join(codes, ","));
}

std::string KWClassCode::code(const Json& entry) {
    if (!entry.is_object())
        return {};
    return fmt::format("{}{:03d}", platform::json::text(entry, "grade"), platform::json::intValue(entry, "classid"));
}

std::string KWClassCode::codeOfRecord(const Json& record) {
    if (!record.is_object())
        return {};
    std::string code = platform::json::text(record, "gradeClass");
    return code.empty() ? KWClassCode::code(record) : code;
}

Json KWClassCode::entryOfCode(const std::string& code, const std::string& name) {
    constexpr std::size_t kNumberDigits = 3;
    const std::size_t split = code.size() > kNumberDigits ? code.size() - kNumberDigits : 0;
    return Json{{"grade", code.substr(0, split)},
                {"name", name},
                {"classid", std::to_string(platform::json::intValue(Json(code.substr(split))))}};
}

KWClassCode::List KWClassCode::classesOf(const Json& myclass) {
    List list;
    if (!myclass.is_array())
        return list;
    for (const auto& entry : myclass) {
        if (!entry.is_object())
            continue;
        std::string code = KWClassCode::code(entry);
        std::string name = platform::json::text(entry, "name");
        list.nameOfCode[code] = name;
        list.codes.push_back(std::move(code));
        list.names.push_back(std::move(name));
    }
    return list;
}
