#include "services/KWNetWorkingTool.h"

#include "platform/core/Log.h"
#include "platform/http/JsonClient.h"

void KWNetWorkingTool::POST(const std::string& url, const platform::Json& params, Success success,
                            Failure failure) {
    platform::JsonClient::post(url, platform::JsonClient::Fields(params), std::move(success), std::move(failure));
}

void KWNetWorkingTool::POST(const std::string& url, const platform::FormRequest::Fields& params, Success success,
                            Failure failure) {
    platform::JsonClient::post(url, platform::JsonClient::Fields(params), std::move(success), std::move(failure));
}

void KWNetWorkingTool::GET(const std::string& url, const platform::Json& parmams, Success success,
                           Failure failure) {
    auto logged = [success = std::move(success)](const platform::Json& reply) {
        platform::log("{}", reply.dump());
        if (success)
            success(reply);
    };
    platform::JsonClient::get(url, platform::JsonClient::Fields(parmams), std::move(logged), std::move(failure));
}
