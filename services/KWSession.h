#pragma once

#include "platform/core/Json.h"

#include <memory>
#include <string>

namespace platform {
class FormRequest;
}
class KWUserInfomation;

// The signed-in session, kept in the stored settings (KWSettingsKeys.h) and the credential store so that it
// outlives the process: the account ("userID") and the password are kept by every successful login; the
// rest ("userType", "myinfo", "UserDic" and the seven setting defaults) by a login that reaches the tab bar.
// Here is the one "Login" request, the account every request sends, the in-memory user record and log-out.
// Thread rules: main thread only (it reads and writes the current app's settings).
class KWSession {
public:
    // Both logins (the login screen's and the re-login after the set-up) answer by this tag.
    static constexpr int kLoginTag = 102;

    // The stored account id ("userID"), sent under each endpoint's own identity field; empty before the
    // first login.
    static std::string account();
    // The password kept for the re-login; empty when the credential store holds none.
    static std::string password();

    // "Login" to the main API with "UserID", "PWD", "From" "IOS" and "Sign" "1", tag kLoginTag, on a fresh
    // connection, waiting `timeOut` seconds. The stored push token is only written to the console. The
    // caller sets the delegate and starts it.
    static std::shared_ptr<platform::FormRequest> loginRequest(const std::string& account, const std::string& password,
                                                               double timeOut);
    // Whether a login reply's "myinfo" names at least one class ("gradeclass" not empty).
    static bool hasClass(const platform::Json& reply);

    // Keeps the account and password exactly as typed (every successful login, before the class test);
    // false when the credential store could not keep the password.
    static bool storeAccount(const std::string& account, const std::string& password);
    // What every login that reaches the tab bar stores: "userType", the "dlyh" event, "myinfo", "UserDic"
    // and the seven setting defaults, written through at once. False when they could not be written (a
    // full disk): the login is not done then. A reply the stored settings could not be read back with is held
    // for the run only (Settings), and the login goes on.
    static bool storeSession(const platform::Json& reply);

    // A teacher's new class list: "myclass" of the stored "UserDic" becomes `myclass`, and "gradeclass"
    // becomes `codes` in the stored "myinfo" and in "UserDic"."myinfo" alike, each changed in place, so
    // what else they hold (the day's sign-in "signup") stays; then it is written through and the shared
    // user record takes the new "UserDic". Returns that "UserDic".
    static platform::Json storeClasses(const platform::Json& myclass, const std::string& codes);

    // Fills the shared user record (KWUserInfomation) from the stored session and returns it.
    static std::shared_ptr<KWUserInfomation> loadUser();

    // Log-out: forgets the stored login reply ("UserDic", and nothing else: the account and password still
    // fill the login screen), then asks the app shell (KWSessionShell, the application delegate) to take the
    // session's screens away and show the login screen.
    static void logOut();
};
