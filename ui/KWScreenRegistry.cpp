/*
 * Keeps factories in a name-sorted map per context and makes screens through them, logging each
 * miss.
 */
#include "ui/KWScreenRegistry.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<KWScreenRegistry> KWScreenRegistry::shareInstance() {
    return platform::Context::current().shared<KWScreenRegistry>();
}

void KWScreenRegistry::registerClass(const std::string& className, Factory factory) {
    factories_[className] = std::move(factory);
}

bool KWScreenRegistry::has(const std::string& className) const {
    auto it = factories_.find(className);
    // A name registered with an empty factory counts as absent here, in classNames and in make.
    return it != factories_.end() && it->second;
}

std::vector<std::string> KWScreenRegistry::classNames() const {
    std::vector<std::string> names;
    // The map is sorted, so names come back in ascending string order.
    for (const auto& [name, factory] : factories_)
        if (factory)
            names.push_back(name);
    return names;
}

std::shared_ptr<platform::ViewController> KWScreenRegistry::make(const std::string& className,
                                                                 const platform::Json& properties) const {
    auto it = factories_.find(className);
    if (it == factories_.end() || !it->second) {
        platform::log("no screen registered as {}", className);
        return nullptr;
    }
    auto screen = it->second(properties);
    // A factory may return nothing; that is logged and passed on.
    if (!screen)
        platform::log("the factory of {} made no screen", className);
    return screen;
}

std::function<std::shared_ptr<platform::ViewController>(const std::string&)> KWScreenRegistry::opener() {
    // shareInstance is looked up at each call, so the opener follows whichever context is current
    // then.
    return [](const std::string& className) { return shareInstance()->make(className); };
}
