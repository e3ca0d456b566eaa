#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The thin JSON wrapper: a form POST or a GET whose reply is parsed as JSON (replies labelled "text/html"
// too). Success gets the parsed reply, failure the error text; both on the main queue; a missing callback is
// simply not called; nothing is retried. The platform's default URL-request time-out applies. Both hand back
// the request they started, for a screen to hold in its request scope.
class KWNetWorkingTool {
public:
    // The reply is the handler's own to move parts out of.
    using Success = std::function<void(platform::Json& reply)>;
    using Failure = std::function<void(const std::string& error)>;

    // `params`: a JSON object whose members are sent as "%@" texts, in the order of their names.
    static std::shared_ptr<platform::FormRequest> POST(const std::string& url, const platform::Json& params,
                                                       Success success, Failure failure);
    // The fields in the order given, where the endpoint's order matters.
    static std::shared_ptr<platform::FormRequest>
    POST(const std::string& url, const platform::FormRequest::Fields& params, Success success, Failure failure);
    // The label keeps its historical spelling. Writes the parsed reply to the console before `success`. A
    // reply whose list holds more than `list` allows fails as one that is not JSON.
    static std::shared_ptr<platform::FormRequest>
    GET(const std::string& url, const platform::Json& parmams, Success success, Failure failure,
        const std::optional<platform::json::ListBound>& list = std::nullopt);
};
