#pragma once

#include <string_view>

namespace platform {

// How the phone reaches the network, as the platform's reachability check answers for a host. The
// stand-in has no radio to ask: the configuration's "network" says it ("wifi", the default; "cellular";
// "none"); any other text reads as Wi-Fi.
//
// Thread rules: any thread; reads the current Context's configuration.
class Reachability {
public:
    enum class Status { NotReachable, ViaWiFi, ViaWWAN };
    static constexpr std::string_view kConfigKey = "network";

    static Status currentStatus();
};

} // namespace platform
