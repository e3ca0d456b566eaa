#include "services/KWAnswerHandIn.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "services/KWRequest.h"
#include "services/KWSettingsKeys.h"

std::shared_ptr<platform::FormRequest> KWAnswerHandIn::request(const std::string& files, MissingKey missing,
                                                               double timeOut) {
    const std::string key = platform::Context::current().settings().string(KWTaskIdKey);
    platform::FormRequest::Fields fields;
    if (!key.empty() || missing == MissingKey::SentEmpty)
        fields.push_back({"U", key});
    fields.push_back({"files", files});
    fields.push_back({"sign", "1"});
    return KWRequest::post(KWRequest::uploadApi(kEndpoint), fields, 0, timeOut);
}
