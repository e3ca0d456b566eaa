#include "services/KWVersionCheck.h"

#include "services/KWNetWorkingTool.h"
#include "services/KWRequest.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

platform::Json KWVersionCheck::fields() {
    const auto& config = platform::Context::current().config();
    return {
        {"Device", "2"},
        {"Ver", config.string("bundleVersion")},
        {"AppID", config.string("bundleIdentifier")},
    };
}

KWVersionCheck::Decision KWVersionCheck::readReply(const platform::Json& reply) {
    if (platform::json::state(reply) != "1")
        return {};
    const auto& detail = platform::json::object(reply, "updetail");
    if (platform::json::text(detail, "force") == "1")
        return {Action::ForceUpdate, platform::json::text(detail, "guideurl")};
    if (platform::json::text(detail, "upgrade") == "1")
        return {Action::Upgrade, platform::json::text(detail, "upgradeurl")};
    return {};
}

void KWVersionCheck::check(Done done, Failed failed) {
    KWNetWorkingTool::POST(
        KWRequest::mainApi(kEndpoint), fields(),
        [done = std::move(done)](const platform::Json& reply) {
            if (done)
                done(readReply(reply));
        },
        std::move(failed));
}

bool KWVersionCheck::isWebAddress(std::string_view url) {
    std::size_t hostAt = 0;
    if (startsWithNoCase(url, "http://"))
        hostAt = 7;
    else if (startsWithNoCase(url, "https://"))
        hostAt = 8;
    else
        return false;
    if (url.size() == hostAt || url[hostAt] == '/')
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

bool KWVersionCheck::openAddress(const std::string& url) {
    if (!isWebAddress(url)) {
        platform::log("update address refused: not a web address");
        return false;
    }
    return platform::Application::shared().openURL(url);
}
