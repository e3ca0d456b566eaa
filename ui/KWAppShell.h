#pragma once

#include "services/KWSessionShell.h"

#include <memory>

// What screens ask of the app shell, implemented by the application delegate, so a screen reaches the app
// without including it: the re-login after a teacher's first-login set-up, showing the tab bar, the daily sign-in, and
// (from KWSessionShell) the window's part of a log-out, which screens start with KWSession::logOut.
class KWAppShell : public KWSessionShell {
public:
    // The running app's shell (its application delegate); empty before launch.
    static std::shared_ptr<KWAppShell> current();

    // Logs the stored account in again, without a HUD; a reply with a class stores the session and shows
    // the tab bar as the window's root.
    virtual void relogin() = 0;
    // Builds the tabs of the stored user and makes the tab bar the window's root.
    virtual void showTabBarView() = 0;
    // The daily sign-in (KWSignUp), with what the app shows of its result.
    virtual void signup() = 0;
};
