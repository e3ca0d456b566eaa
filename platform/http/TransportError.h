#pragma once

#include <string>

namespace platform {

// What a person is told when a request fails on its way: one short sentence naming the kind of failure,
// as the phone platform words it ("Could not connect to the server.", "The request timed out."). It never
// carries libcurl's own text or the address; those go to the console only.
class TransportError {
public:
    // The sentence for a libcurl result code (a CURLcode other than CURLE_OK).
    static std::string description(int curlCode);
};

} // namespace platform
