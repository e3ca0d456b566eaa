/*
 * Asks the main API whether this build is current, sending the device code "2", the bundle version
 * and the identifier. It reads the reply in two ways, for the launch check and for the about
 * screen. Update addresses are opened only when they are web addresses.
 */
#include "services/KWVersionCheck.h"

#include "services/KWNetWorkingTool.h"
#include "services/KWRequest.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

platform::FormRequest::Fields KWVersionCheck::fields() {
    const auto& config = platform::Context::current().config();
    return {
        {"Device", "2"},
        {"Ver", config.string("bundleVersion")},
        {"AppID", config.string("bundleIdentifier")},
    };
}

KWVersionCheck::Decision KWVersionCheck::readReply(const platform::Json& reply) {
    // A reply that fails kStateRule, like one that asks for nothing, gives the default-built
    // Decision.
    if (!KWRequest::isSuccess(reply, kStateRule))
        return {};
    const auto& detail = platform::json::object(reply, "updetail");
    // "force" is checked before "upgrade", so a reply with both set to "1" forces the update and
    // carries "guideurl".
    if (platform::json::text(detail, "force") == "1")
        return {Action::ForceUpdate, platform::json::text(detail, "guideurl")};
    if (platform::json::text(detail, "upgrade") == "1")
        return {Action::Upgrade, platform::json::text(detail, "upgradeurl")};
    return {};
}

KWVersionCheck::Decision KWVersionCheck::readAboutReply(const platform::Json& reply) {
    if (!KWRequest::isSuccess(reply, kStateRule))
        return {};
    const auto& detail = platform::json::object(reply, "updetail");
    // Here only an "upgrade" of exactly "0" means up to date. With any other "upgrade" value, a
    // "force" of "0" offers the optional upgrade, and any other "force" text forces the update.
    if (platform::json::text(detail, "upgrade") == "0")
        return {Action::UpToDate, {}};
    if (platform::json::text(detail, "force") == "0")
        return {Action::Upgrade, platform::json::text(detail, "upgradeurl")};
    return {Action::ForceUpdate, platform::json::text(detail, "guideurl")};
}

std::shared_ptr<platform::FormRequest> KWVersionCheck::check(Done done, Failed failed) {
    return KWNetWorkingTool::POST(
        KWRequest::mainApi(kEndpoint), fields(),
        [done = std::move(done)](const platform::Json& reply) {
            if (done)
                done(readReply(reply));
        },
        std::move(failed));
}

bool KWVersionCheck::isWebAddress(std::string_view url) {
    return platform::url::isWebAddress(url);
}

bool KWVersionCheck::openAddress(const std::string& url) {
    // The reply may carry any scheme. Other addresses are logged without their text and reported
    // as false instead of being handed to the application.
    if (!isWebAddress(url)) {
        platform::log("update address refused: not a web address");
        return false;
    }
    return platform::Application::shared().openURL(url);
}
