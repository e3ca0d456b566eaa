#pragma once

#include "services/KWVersionCheck.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
class Window;
} // namespace platform

class KWUpDateViewController;
class UIViewControllerExtend;

// Runs the version check and acts on its decision: a forced update shows the update page, an optional one
// opens the upgrade address (web addresses only), anything else does nothing. Two callers run it: the
// application delegate, over its window, and the class tab, from its own screen.
// Thread rules: main thread only. The callbacks hold the window or screen weakly: an answer that comes
// after it has gone does nothing.
class KWUpdatePresenter {
public:
    // The delegate's copy: the page is pushed (animated) onto the window's root when that is a navigation
    // controller, else it becomes the window's root. A failed check does nothing.
    static void updateApp(const std::shared_ptr<platform::Window>& window);
    // The class tab's copy: the page is pushed (animated) onto the screen's navigation controller;
    // `failed` runs when the check fails (the screen shows its error text). The check is the screen's
    // request: it is cancelled when the screen goes.
    static void updateApp(const std::shared_ptr<UIViewControllerExtend>& screen, std::function<void()> failed);

    // A page for the guide address: white, hiding the tab bar when pushed.
    static std::shared_ptr<KWUpDateViewController> makeUpdatePage(const std::string& guideUrl);
    static void showInWindow(platform::Window& window, const KWVersionCheck::Decision& decision);
    static void showFromScreen(platform::ViewController& screen, const KWVersionCheck::Decision& decision);

private:
    // Opens the upgrade address itself; true only for a forced update, which needs the update page.
    static bool needsUpdatePage(const KWVersionCheck::Decision& decision);
};
