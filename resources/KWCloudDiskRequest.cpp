#include "resources/KWCloudDiskRequest.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/RegularFile.h"
#include "services/KWFailureTexts.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"

#include <fmt/format.h>

using namespace platform;

std::string KWCloudDiskRequest::address(const std::string& account, const std::string& type, long long size,
                                        const std::string& name, const std::string& unitCode) {
    auto escape = [](const std::string& value) { return FormRequest::encodeURL(value); };
    return fmt::format("{}{}?U={}&type={}&&Size={}&Name={}&flag=1&aid={}",
                       Context::current().config().string("cloudDiskBase"), kEndpoint, escape(account), escape(type),
                       size, escape(name), escape(unitCode));
}

std::shared_ptr<FormRequest> KWCloudDiskRequest::upload(const std::filesystem::path& file, const std::string& type,
                                                        const std::string& unitCode, double timeOut) {
    const auto size = RegularFile::sizeOf(file);
    if (!size)
        return nullptr;
    auto request = FormRequest::create(
        address(KWSession::account(), type, static_cast<long long>(*size), file.filename().string(), unitCode));
    request->setRequestMethod("POST");
    request->setPostBodyFromFile(file);
    request->setShouldAttemptPersistentConnection(false);
    if (timeOut > 0)
        request->setTimeOutSeconds(timeOut);
    return request;
}

std::optional<KWCloudDiskRequest::Accepted> KWCloudDiskRequest::accepted(const FormRequest& request) {
    auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, KWRequest::StateRule::AsText))
        return std::nullopt;
    Accepted file{json::text(*reply, "id"), json::text(*reply, "url")};
    // An "accepted" file without an id could never be renamed, moved or deleted: it was not filed.
    if (file.id.empty())
        return std::nullopt;
    return file;
}

std::string KWCloudDiskRequest::refusal(const FormRequest& request) {
    auto reply = KWRequest::replyObject(request);
    if (!reply)
        return {};
    // "Accepted" without an id filed nothing: whatever "msg" says, the upload failed.
    if (KWRequest::isSuccess(*reply, KWRequest::StateRule::AsText))
        return KWFailureTexts::kUpload;
    return json::text(*reply, "msg");
}
