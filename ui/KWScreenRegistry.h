#pragma once

#include "platform/core/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

// Makes screens by their class name, so one folder opens another's screens without including them: the
// main tab bar makes its tab roots here, and a screen that pushes a screen of another subsystem (the class
// tab's publish screen, a message's homework detail, the "more" tab's resource library) asks for it here
// by class name. Each screen folder registers its own screens in one function (registerCircleScreens,
// registerHomeworkScreens, registerMeScreens, ...), which the app calls at launch.
//
// A factory gets the properties its opener sets, as a dictionary keyed by property name (a tab root gets
// an empty one). A name nobody registered makes nothing and logs the name: tests make every name the app
// asks for, so a wrong name fails a test instead of opening nothing.
// One per running app. Thread rules: main thread only.
class KWScreenRegistry {
public:
    using Factory = std::function<std::shared_ptr<platform::ViewController>(const platform::Json& properties)>;

    static std::shared_ptr<KWScreenRegistry> shareInstance();

    // A later entry for the same name replaces the earlier one.
    void registerClass(const std::string& className, Factory factory);
    // Registers a screen made with a plain constructor, which takes no properties.
    template <class Screen> void registerClass(const std::string& className) {
        registerClass(className, [](const platform::Json&) { return std::make_shared<Screen>(); });
    }

    bool has(const std::string& className) const;
    // Every registered name, in order.
    std::vector<std::string> classNames() const;

    // A new screen of that class; nothing (and a console line naming it) for a name nobody registered.
    std::shared_ptr<platform::ViewController> make(const std::string& className,
                                                   const platform::Json& properties = platform::Json::object()) const;

    // Makes a screen by class name and properties from the registry current when it is called: for whoever
    // opens screens by name from outside the app, such as the driver's `open` step.
    static std::function<std::shared_ptr<platform::ViewController>(const std::string&, const platform::Json&)> opener();

private:
    std::map<std::string, Factory> factories_;
};
