#pragma once

// What the session asks of the app shell when it ends: the shell's part of a log-out (KWSession::logOut),
// which has already forgotten the stored login. Implemented by the application delegate, through the
// app-shell interface ui/KWAppShell.h, so the session reaches the window without knowing the app.
class KWSessionShell {
public:
    virtual ~KWSessionShell() = default;
    // Takes the screens of the ended session out of the tab bar (so their timers and requests stop) and
    // makes a new navigation controller on the shared login screen the window's root.
    virtual void didLogOut() = 0;
};
