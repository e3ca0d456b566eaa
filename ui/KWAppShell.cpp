#include "ui/KWAppShell.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"

std::shared_ptr<KWAppShell> KWAppShell::current() {
    return platform::Application::shared().delegateAs<KWAppShell>();
}
