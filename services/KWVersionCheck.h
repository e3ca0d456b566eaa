#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"
#include "services/KWRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class FormRequest;
}

// The version check ("Update"): asks the main API whether a newer version exists and reads what the server
// wants done. Screens and the application delegate act on the decision themselves (KWUpdatePresenter).
// The check keeps no state: each run asks again.
//
// Thread rules: main thread; the callbacks come on the main queue.
class KWVersionCheck {
public:
    enum class Action {
        None,        // nothing newer, a refused check, or an answer without "force" or "upgrade" "1"
        ForceUpdate, // show the update page with `url`, the guide address
        Upgrade,     // open `url`, the upgrade address
        UpToDate,    // the about page's check only: say that nothing newer exists
    };
    struct Decision {
        Action action = Action::None;
        std::string url;
    };
    using Done = std::function<void(const Decision& decision)>;
    using Failed = std::function<void(const std::string& error)>;

    static constexpr std::string_view kEndpoint = "Update";
    // A check counts only when "state" is the text "1" (a number 1 formats so too).
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    // "Device" "2", "Ver" the bundle's info-dictionary version, "AppID" the bundle identifier, in that order.
    static platform::FormRequest::Fields fields();
    // Nothing unless "state" is "1" by kStateRule; a forced update wins over an optional one.
    static Decision readReply(const platform::Json& reply);
    // The about page's reading of the same reply: nothing unless "state" is "1"; then "upgrade" "0" means
    // nothing newer (UpToDate) whatever "force" says, else "force" "0" an optional upgrade, else a forced one.
    static Decision readAboutReply(const platform::Json& reply);
    // Posts the check through the JSON wrapper and hands back its request. `done` gets the decision of a
    // readable reply; `failed` a transport failure or a reply that is not JSON.
    static std::shared_ptr<platform::FormRequest> check(Done done, Failed failed);

    // An address from the server leaves the app only when it is a web address: "http://" or "https://"
    // (any case) followed by a host, with no blank or control character anywhere.
    static bool isWebAddress(std::string_view url);
    // Hands a web address to the system (the user leaves the app); anything else is refused and logged.
    static bool openAddress(const std::string& url);
};
