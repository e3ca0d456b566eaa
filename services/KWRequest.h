#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The one request convention every screen follows: an endpoint's address is a configured base followed by
// the endpoint name; fields travel as a form, in the order the endpoint lists them; the reply is one JSON
// object whose "state" is 1 on success, read by one of the two rules below, which each screen picks by
// name. Screens build their requests here, then start them through their request scope
// (ui/KWRequestScope.h) and answer them as their delegate (by tag) or through per-request handlers.
class KWRequest {
public:
    using Fields = platform::FormRequest::Fields;

    // Time-outs the endpoints use; a request that sets none gets the client's 10 seconds.
    static constexpr double kDefaultTimeOut = platform::FormRequest::kDefaultTimeOutSeconds;
    static constexpr double kListTimeOut = 15;
    static constexpr double kLoginTimeOut = 30;
    static constexpr double kCloudDiskTimeOut = 100;
    static constexpr double kBlockTimeOut = 600;

    // Main API base followed directly by the name ("%@Login").
    static std::string mainApi(std::string_view endpoint);
    // Main API base, a slash, then the name ("%@/%@"): the set-up endpoints, whose path keeps "//".
    static std::string mainApiSlashed(std::string_view endpoint);
    // Upload API base followed directly by the name.
    static std::string uploadApi(std::string_view endpoint);
    // The legacy API: the upload API base with its closing "v2/" read as "v1/", then the name (the home
    // page's "GetQuans", "DelTask" and "SetSupport", not the main API's endpoints of those names).
    static std::string legacyApi(std::string_view endpoint);

    // A form POST to `url` with the fields in order. `timeOut` 0 keeps the client's default. The caller
    // sets its delegate or handlers and starts it.
    static std::shared_ptr<platform::FormRequest> post(const std::string& url, const Fields& fields, int tag = 0,
                                                       double timeOut = 0);

    // The reply of a finished request as a JSON object; nullopt when the body is not one (whatever the
    // HTTP status: a 500 page is simply a reply without a JSON object), or when its list holds more entries
    // than `list` allows (a screen's rows are read as from no reply then).
    static std::optional<platform::Json>
    replyObject(const platform::FormRequest& request,
                const std::optional<platform::json::ListBound>& list = std::nullopt);
    // The reply as the JSON wrapper (KWNetWorkingTool) reads it, for a request that stands for one of the
    // wrapper's: nullopt, with the reason logged, where the wrapper fails (an HTTP error status, a content
    // type that is not JSON's or "text/html", a body that is not JSON or a list past `list`); JSON that is
    // not an object reads as an empty object.
    static std::optional<platform::Json>
    wrapperReply(const platform::FormRequest& request,
                 const std::optional<platform::json::ListBound>& list = std::nullopt);
    // The same after removing every "\r\n", "\n" and "\t" from the reply text, for replies broken over
    // lines or indented with tabs.
    static std::optional<platform::Json> replyObjectStripped(const platform::FormRequest& request);
    // The two ways screens read "state". Both take "1", 1, 1.0 and true; as an integer, texts whose number
    // is 1 ("01", " 1", "1 ", "1abc") and reals from 1 up to 2 are 1 as well.
    enum class StateRule {
        AsInteger, // read as "intValue" reads it (json::intValue), compared with 1
        AsText,    // formatted as "%@" formats it (json::text), compared with "1"
    };
    // Whether the reply's "state" is 1 by the rule; a missing "state" never is.
    static bool isSuccess(const platform::Json& reply, StateRule rule);
};
