/*
 * Maps the current Context's "network" setting to a status: only exactly "none" or "cellular"
 * differ, and anything else reads as Wi-Fi.
 */
#include "platform/media/Reachability.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"

namespace platform {

Reachability::Status Reachability::currentStatus() {
    const std::string network = Context::current().config().string(kConfigKey);
    if (network == "none")
        return Status::NotReachable;
    if (network == "cellular")
        return Status::ViaWWAN;
    return Status::ViaWiFi;
}

} // namespace platform
