/*
 * Forwards the wrapper's POST and GET calls to JsonClient, converting either kind of parameters to
 * its Fields. The two POST overloads differ only in how the fields arrive: a JSON object or an
 * ordered field list. GET also wraps the success handler so that the parsed reply is logged before
 * the caller sees it.
 */
#include "services/KWNetWorkingTool.h"

#include "platform/core/Log.h"
#include "platform/http/JsonClient.h"

std::shared_ptr<platform::FormRequest> KWNetWorkingTool::POST(const std::string& url, const platform::Json& params,
                                                              Success success, Failure failure) {
    // The JSON object's members become the form fields; their order is whatever Fields gives them,
    // not the order in the call.
    return platform::JsonClient::post(url, platform::JsonClient::Fields(params), std::move(success),
                                      std::move(failure));
}

std::shared_ptr<platform::FormRequest> KWNetWorkingTool::POST(const std::string& url,
                                                              const platform::FormRequest::Fields& params,
                                                              Success success, Failure failure) {
    // The ordered list keeps the caller's order, for endpoints that depend on it.
    return platform::JsonClient::post(url, platform::JsonClient::Fields(params), std::move(success),
                                      std::move(failure));
}

std::shared_ptr<platform::FormRequest> KWNetWorkingTool::GET(const std::string& url, const platform::Json& parmams,
                                                             Success success, Failure failure,
                                                             const std::optional<platform::json::ListBound>& list) {
    // The handler is moved into the lambda, and the reply is logged even when no success handler
    // was given.
    auto logged = [success = std::move(success)](platform::Json& reply) {
        // Written as it is formatted: a large reply's text is never made whole beside its tree.
        platform::logJsonLine(reply);
        if (success)
            success(reply);
    };
    // The default time-out is passed explicitly only so that the list bound can follow it in the
    // argument list.
    return platform::JsonClient::get(url, platform::JsonClient::Fields(parmams), std::move(logged), std::move(failure),
                                     platform::JsonClient::kDefaultTimeOutSeconds, list);
}
