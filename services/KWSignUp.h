#pragma once

#include "platform/core/Json.h"
#include "services/KWRequest.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class FormRequest;
}

// The daily sign-in ("SignUp"). Every screen that offers it goes through the application delegate's
// `signup`, which starts this, so all send the same request and get the same result. A successful sign-in
// sets "signup" to "1" in the stored "myinfo" (only there: the copy inside the stored "UserDic" keeps its
// value until the next login) and posts KWSignChangeNotification (services/KWNotificationNames.h); the
// screens redraw from the stored "myinfo".
//
// Thread rules: main thread only.
class KWSignUp {
public:
    enum class Result {
        SignedIn,        // "state" "1": stored and announced
        AlreadySignedIn, // "state" "-1": the delegate shows kAlreadySignedText
        NotSignedIn,     // any other reply, or a failed request: nothing changes, nothing is shown
    };
    using Done = std::function<void(Result result)>;

    static constexpr std::string_view kEndpoint = "SignUp";
    static constexpr const char* kAlreadySignedText = "今日已签到";
    // Signed in when "state" is the text "1"; "-1" is read as text too.
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    // The main API base, "SignUp", then the query "UserID", "UserType" (the stored "userID" and
    // "userType") and "Sign" "1", each value percent-encoded on its own.
    static std::string address();
    // Posts the sign-in with an empty body on a fresh connection (no time-out of its own); `done` is told
    // the result once the request has reported.
    static void signup(Done done = {});

    // The request's finish and fail handlers.
    static Result requestSignSuccess(platform::FormRequest& request);
    static Result requestSignFailed(platform::FormRequest& request);
};
