/*
 * Maps a libcurl result code to one fixed sentence for the person; codes that mean the same kind
 * of failure share a sentence, and any code the switch does not name gets the generic default.
 */
#include "platform/http/TransportError.h"

#include <curl/curl.h>

namespace platform {

std::string TransportError::description(int curlCode) {
    // Cases that share a return are grouped by kind, not by the step that failed: CURLE_RECV_ERROR
    // and CURLE_PARTIAL_FILE both read as a lost connection, and every TLS and certificate code
    // reads as the one SSL sentence.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_CONNECT:
        return "Could not connect to the server.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The request timed out.";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "A server with the specified hostname could not be found.";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return "The network connection was lost.";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "unsupported URL";
    case CURLE_URL_MALFORMAT:
        return "bad URL";
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many HTTP redirects";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case CURLE_BAD_CONTENT_ENCODING:
        return "cannot decode raw data";
    case CURLE_WEIRD_SERVER_REPLY:
        return "cannot parse response";
    case CURLE_ABORTED_BY_CALLBACK:
        return "cancelled";
    default:
        return "The operation couldn’t be completed.";
    }
}

} // namespace platform
