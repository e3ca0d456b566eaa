#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

// Makes the main tab bar's root screens by class name, so the tab builder needs to know only their names.
// It knows the app's tab roots from the start; more can be added. One per running app.
class KWTabRootRegistry {
public:
    using Factory = std::function<std::shared_ptr<platform::ViewController>()>;

    static std::shared_ptr<KWTabRootRegistry> shareInstance();
    KWTabRootRegistry();

    // A later entry for the same name replaces the earlier one.
    void registerClass(const std::string& className, Factory factory);
    // A new screen of that class; nothing for a name it does not know.
    std::shared_ptr<platform::ViewController> make(const std::string& className) const;

private:
    std::map<std::string, Factory> factories_;
};
