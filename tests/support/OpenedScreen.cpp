#include "tests/support/OpenedScreen.h"

#include "ui/KWScreenRegistry.h"

void registerStandIn(const std::string& className, std::vector<std::shared_ptr<OpenedScreen>>& opened) {
    KWScreenRegistry::shareInstance()->registerClass(className, [&opened, className](const platform::Json& p) {
        auto screen = std::make_shared<OpenedScreen>(className, p);
        opened.push_back(screen);
        return screen;
    });
}
