/*
 * Holds the request convention that screens share: addresses are built from configured bases,
 * requests are built as ordered form POSTs, and replies are read in one of several ways. A screen
 * builds a request with post, starts it elsewhere, and reads the finished request with
 * replyObject, wrapperReply or replyObjectStripped before judging "state" with isSuccess.
 */
#include "services/KWRequest.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/http/JsonClient.h"

namespace {

std::string configured(std::string_view key) {
    // The base is read from the configuration on every call, so a changed setting applies to the
    // next address built.
    return platform::Context::current().config().string(key);
}

// Copies the text between matches into a new string; removing "\n" from "a\nb\n" gives "ab".
void removeAll(std::string& text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out.append(text, from, at - from);
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

std::string KWRequest::mainApi(std::string_view endpoint) {
    return configured("mainApiBase") + std::string(endpoint);
}

// Unlike mainApi, this always inserts a slash, so a base that ends in "/" yields "//" before the
// name.
std::string KWRequest::mainApiSlashed(std::string_view endpoint) {
    return configured("mainApiBase") + "/" + std::string(endpoint);
}

std::string KWRequest::uploadApi(std::string_view endpoint) {
    return configured("uploadApiBase") + std::string(endpoint);
}

std::string KWRequest::legacyApi(std::string_view endpoint) {
    std::string base = configured("uploadApiBase");
    constexpr std::string_view kVersion = "v2/";
    if (base.size() >= kVersion.size() && base.compare(base.size() - kVersion.size(), kVersion.size(), kVersion) == 0)
        base.replace(base.size() - kVersion.size(), kVersion.size(), "v1/");
    return base + std::string(endpoint);
}

std::shared_ptr<platform::FormRequest> KWRequest::post(const std::string& url, const Fields& fields, int tag,
                                                       double timeOut) {
    auto request = platform::FormRequest::create(url);
    // Fields are added in the order given, which is the order the endpoint expects them.
    for (const auto& [name, value] : fields)
        request->addPostValue(name, value);
    request->setRequestMethod("POST");
    request->setTag(tag);
    // A zero or negative time-out leaves the client's own default in force.
    if (timeOut > 0)
        request->setTimeOutSeconds(timeOut);
    return request;
}

std::optional<platform::Json> KWRequest::replyObject(const platform::FormRequest& request,
                                                     const std::optional<platform::json::ListBound>& list) {
    return platform::json::parseObject(request.responseData(), list);
}

std::optional<platform::Json> KWRequest::wrapperReply(const platform::FormRequest& request,
                                                      const std::optional<platform::json::ListBound>& list) {
    platform::Json reply;
    std::string error;
    // On any failure the address and the reason are logged, and the caller gets nullopt, as if
    // there were no reply.
    if (!platform::JsonClient::readReply(request, reply, error, list)) {
        platform::log("{}: {}", request.url(), error);
        return std::nullopt;
    }
    // An array or a scalar reply becomes an empty object, so isSuccess then finds no "state" and
    // returns false.
    if (!reply.is_object())
        return platform::Json::object();
    return reply;
}

std::optional<platform::Json> KWRequest::replyObjectStripped(const platform::FormRequest& request) {
    std::string text = request.responseString();
    // "\r\n" must go before "\n": in the other order each pair would leave a lone "\r" that
    // nothing removes. Line breaks inside string values are removed too.
    removeAll(text, "\r\n");
    removeAll(text, "\n");
    removeAll(text, "\t");
    return platform::json::parseObject(text);
}

bool KWRequest::isSuccess(const platform::Json& reply, StateRule rule) {
    switch (rule) {
    case StateRule::AsInteger:
        return platform::json::intValue(reply, "state") == 1;
    case StateRule::AsText:
        return platform::json::isSuccess(reply);
    }
    // Reached only by a StateRule value outside the two named ones, which counts as no success.
    return false;
}
