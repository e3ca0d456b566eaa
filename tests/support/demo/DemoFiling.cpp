#include "tests/support/demo/DemoFiling.h"

namespace {

nlohmann::json refused(const char* why) {
    return {{"state", "0"}, {"msg", why}};
}

} // namespace

DemoFiling::DemoFiling(const nlohmann::json& filing) {
    if (!filing.is_object())
        return;
    if (auto it = filing.find("editions"); it != filing.end() && it->is_array())
        editions_ = *it;
    if (auto it = filing.find("units"); it != filing.end() && it->is_object())
        units_ = *it;
}

bool DemoFiling::handles(std::string_view endpoint) {
    return endpoint == "GetMyEditions" || endpoint == "GetMyEditionUnits" || endpoint == "SetMyFileUnitCode" ||
           endpoint == "muploadv2.ashx";
}

std::string DemoFiling::userField(std::string_view endpoint) {
    return endpoint == "muploadv2.ashx" ? "U" : "UserID";
}

nlohmann::json DemoFiling::answer(std::string_view endpoint, const FakeServer::Request& request,
                                  const std::string& userId, const std::string& base) {
    std::lock_guard lock(mutex_);
    if (endpoint == "GetMyEditions")
        return {{"state", "1"}, {"editions", editions_}};
    if (endpoint == "GetMyEditionUnits") {
        auto it = units_.find(request.value("UnitCode"));
        if (it == units_.end())
            return refused("没有这个教材");
        return {{"state", "1"}, {"units", *it}};
    }
    if (endpoint == "SetMyFileUnitCode")
        return move(request, userId);
    return upload(request, userId, base);
}

std::vector<DemoFiling::File> DemoFiling::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

bool DemoFiling::knownUnit(const std::string& code) const {
    // Units have 21-character codes; a heading's shorter code names no unit.
    if (code.size() != 21)
        return false;
    for (const auto& [edition, units] : units_.items()) {
        if (edition == code)
            return true; // an edition whose one unit is the edition itself
        if (units.is_array())
            for (const auto& unit : units)
                if (unit.is_object() && unit.value("ucode", "") == code)
                    return true;
    }
    return false;
}

nlohmann::json DemoFiling::upload(const FakeServer::Request& request, const std::string& userId,
                                  const std::string& base) {
    const std::string type = request.queryValue("type");
    if (type != ".mp3" && type != ".mp4" && type != ".jpg")
        return refused("不支持的文件类型");
    if (request.queryValue("Size") != std::to_string(request.bodySize))
        return refused("文件大小不符");
    const std::string unit = request.queryValue("aid");
    if (!knownUnit(unit))
        return refused("没有这个单元");
    File file{"DF" + std::to_string(files_.size() + 1),
              userId,
              request.queryValue("Name"),
              type,
              unit,
              std::size_t(request.bodySize)};
    files_.push_back(file);
    return {{"state", "1"}, {"id", file.id}, {"url", base + "/demo/files/" + file.id + type}, {"msg", ""}};
}

nlohmann::json DemoFiling::move(const FakeServer::Request& request, const std::string& userId) {
    const std::string unit = request.value("UnitCode");
    if (!knownUnit(unit))
        return refused("没有这个单元");
    for (auto& file : files_)
        if (file.id == request.value("FID") && file.owner == userId) {
            file.unit = unit;
            return {{"state", "1"}};
        }
    return refused("没有这个资源");
}
