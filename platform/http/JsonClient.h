#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// Sends a form and reads a JSON reply, reporting on the main queue. A reply is a success only when its
// status is 2xx, its content type is application/json, text/json, text/javascript or text/html, and its
// body parses as JSON (an object, an array or a plain value); anything else, and every transport failure,
// reaches `failure` with a text saying why. Nothing is retried. A missing handler is simply not called.
class JsonClient {
public:
    // The reply is the handler's own: it may move parts out instead of copying a large reply.
    using Success = std::function<void(Json& reply)>;
    using Failure = std::function<void(const std::string& error)>;

    // The platform's default for URL requests.
    static constexpr double kDefaultTimeOutSeconds = 60;

    // Form or query fields: in the order given, or the members of a JSON object with their values as
    // "%@" text (json::text).
    struct Fields {
        FormRequest::Fields pairs;
        Fields() = default;
        Fields(std::initializer_list<std::pair<std::string, std::string>> list) : pairs(list) {}
        Fields(FormRequest::Fields list) : pairs(std::move(list)) {}
        Fields(const Json& object);
    };

    // A URL-encoded form POST.
    static std::shared_ptr<FormRequest> post(const std::string& url, const Fields& fields, Success success,
                                             Failure failure, double timeOutSeconds = kDefaultTimeOutSeconds);
    // A GET with the fields as the query string; a reply whose list holds more than `list` allows is a
    // failure, as one that is not JSON.
    static std::shared_ptr<FormRequest> get(const std::string& url, const Fields& query, Success success,
                                            Failure failure, double timeOutSeconds = kDefaultTimeOutSeconds,
                                            const std::optional<json::ListBound>& list = std::nullopt);

    // The verdict on a finished request: true with the parsed reply, or false with the reason.
    static bool readReply(const FormRequest& request, Json& reply, std::string& error,
                          const std::optional<json::ListBound>& list = std::nullopt);

private:
    static std::shared_ptr<FormRequest> send(std::shared_ptr<FormRequest> request, Success success, Failure failure,
                                             double timeOutSeconds, const std::optional<json::ListBound>& list);
};

} // namespace platform
