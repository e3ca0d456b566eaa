/*
 * Builds the upload API address and query for one answer file, and the unstarted POST that sends
 * the file as its body. request calls url, which reads the whole file to fingerprint it and sizes
 * it separately.
 */
#include "services/KWWholeFileUpload.h"

#include "platform/core/Crypto.h"
#include "platform/http/FormRequest.h"
#include "services/KWRequest.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform;

namespace {

// The size in bytes, or -1 when the path is not a regular file or cannot be sized; the error code
// keeps filesystem calls from throwing.
long long byteCount(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return -1;
    const auto size = std::filesystem::file_size(file, error);
    return error ? -1 : static_cast<long long>(size);
}

} // namespace

std::string KWWholeFileUpload::url(const std::string& endpoint, const std::string& taskKey, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The file code hashes the Base64 text, not the raw bytes; an unreadable file gives an empty
    // text to encode.
    const std::string code = crypto::md5Hex(crypto::base64Encode(bytes));
    const auto escape = [](const std::string& value) { return FormRequest::encodeURL(value); };
    std::string query = fmt::format("U={}&Size={}&Name={}", escape(taskKey), byteCount(file),
                                    escape(std::filesystem::path(file).filename().string()));
    if (endpoint == kStoreEndpoint)
        query += "&flag=1";
    query += fmt::format("&Filecode={}&Sign=1", escape(code));
    return KWRequest::uploadApi(endpoint) + "?" + query;
}

std::shared_ptr<FormRequest> KWWholeFileUpload::request(const std::string& endpoint, const std::string& taskKey,
                                                        const std::string& file) {
    auto request = FormRequest::create(url(endpoint, taskKey, file));
    request->setRequestMethod("POST");
    request->setPostBodyFromFile(file);
    request->setShouldAttemptPersistentConnection(false);
    return request;
}
