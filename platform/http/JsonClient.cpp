#include "platform/http/JsonClient.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {

namespace {

// The media type without parameters, in lower case: "Text/HTML; charset=utf-8" -> "text/html".
std::string mediaType(std::string_view contentType) {
    contentType = contentType.substr(0, contentType.find(';'));
    while (!contentType.empty() && (contentType.front() == ' ' || contentType.front() == '\t'))
        contentType.remove_prefix(1);
    while (!contentType.empty() && (contentType.back() == ' ' || contentType.back() == '\t'))
        contentType.remove_suffix(1);
    std::string out(contentType);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

constexpr std::array<std::string_view, 4> kJsonTypes = {"application/json", "text/json", "text/javascript",
                                                        "text/html"};

} // namespace

JsonClient::Fields::Fields(const Json& object) {
    if (!object.is_object())
        return;
    for (auto it = object.begin(); it != object.end(); ++it)
        pairs.emplace_back(it.key(), json::text(it.value()));
}

std::shared_ptr<FormRequest> JsonClient::post(const std::string& url, const Fields& fields, Success success,
                                              Failure failure, double timeOutSeconds) {
    auto request = FormRequest::create(url);
    for (const auto& [name, value] : fields.pairs)
        request->addPostValue(name, value);
    request->setRequestMethod("POST");
    return send(std::move(request), std::move(success), std::move(failure), timeOutSeconds, std::nullopt);
}

std::shared_ptr<FormRequest> JsonClient::get(const std::string& url, const Fields& query, Success success,
                                             Failure failure, double timeOutSeconds,
                                             const std::optional<json::ListBound>& list) {
    std::string address = url;
    if (!query.pairs.empty()) {
        address += address.find('?') == std::string::npos ? '?' : '&';
        address += FormRequest::encodeFields(query.pairs);
    }
    auto request = FormRequest::create(std::move(address));
    request->setRequestMethod("GET");
    return send(std::move(request), std::move(success), std::move(failure), timeOutSeconds, list);
}

std::shared_ptr<FormRequest> JsonClient::send(std::shared_ptr<FormRequest> request, Success success, Failure failure,
                                              double timeOutSeconds, const std::optional<json::ListBound>& list) {
    request->setTimeOutSeconds(timeOutSeconds);
    request->onFailed = [failure](FormRequest& done) {
        if (failure)
            failure(done.error());
    };
    request->onFinished = [success = std::move(success), failure = std::move(failure), list](FormRequest& done) {
        Json reply;
        std::string error;
        if (readReply(done, reply, error, list)) {
            done.releaseResponseData(); // a long list's text is not held while its rows are built
            if (success)
                success(reply);
        } else if (failure) {
            failure(error);
        }
    };
    request->startAsynchronous();
    return request;
}

bool JsonClient::readReply(const FormRequest& request, Json& reply, std::string& error,
                           const std::optional<json::ListBound>& list) {
    if (request.failed()) {
        error = request.error();
        return false;
    }
    const int status = request.responseStatusCode();
    if (status < 200 || status > 299) {
        error = "Request failed: HTTP status " + std::to_string(status);
        return false;
    }
    const std::string type = mediaType(request.contentType());
    if (std::find(kJsonTypes.begin(), kJsonTypes.end(), type) == kJsonTypes.end()) {
        error = type.empty() ? std::string("Request failed: the reply has no content type")
                             : "Request failed: unacceptable content type \"" + type + "\"";
        return false;
    }
    std::string why;
    auto parsed = json::parse(request.responseData(), &why, list);
    if (!parsed) {
        error = "The reply is not JSON: " + (request.responseData().empty() ? std::string("the body is empty") : why);
        return false;
    }
    reply = std::move(*parsed);
    return true;
}

} // namespace platform
