/*
 * Keeps one table per running app from a tab root's class name to a function that makes a new
 * screen of that class. The constructor fills it with the six tab root screens. make() looks a
 * name up and calls its function. Callers need only the name string, never the screen's type.
 */
#include "app/KWTabRootRegistry.h"

#include "circle/NRClassesViewController.h"
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/KWMyStudentViewController.h"
#include "me/KWMyViewController.h"
#include "platform/core/Context.h"

namespace {

// Serves any screen that can be made with no arguments; each call gives a new instance.
template <class Screen> std::shared_ptr<platform::ViewController> makePlain() {
    return std::make_shared<Screen>();
}

} // namespace

std::shared_ptr<KWTabRootRegistry> KWTabRootRegistry::shareInstance() {
    return platform::Context::current().shared<KWTabRootRegistry>();
}

KWTabRootRegistry::KWTabRootRegistry() {
    registerClass("NRClassesViewController", makePlain<NRClassesViewController>);
    registerClass("KWHomeWorkViewController", makePlain<KWHomeWorkViewController>);
    registerClass("KWHomeWorkStudentViewController", makePlain<KWHomeWorkStudentViewController>);
    registerClass("KWMicEducationViewController", makePlain<KWMicEducationViewController>);
    registerClass("KWMyViewController", makePlain<KWMyViewController>);
    // This screen is made through its own create() rather than by direct construction.
    registerClass("KWMyStudentViewController", [] { return KWMyStudentViewController::create(); });
}

void KWTabRootRegistry::registerClass(const std::string& className, Factory factory) {
    factories_[className] = std::move(factory);
}

std::shared_ptr<platform::ViewController> KWTabRootRegistry::make(const std::string& className) const {
    auto it = factories_.find(className);
    // An unknown name and a name registered with an empty function both give a null pointer rather
    // than throwing.
    if (it == factories_.end() || !it->second)
        return nullptr;
    return it->second();
}
