#include "me/MeScreens.h"

#include "me/JTEducateViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/KWMyStudentViewController.h"
#include "me/KWMyViewController.h"
#include "me/myMessageViewController.h"
#include "ui/KWScreenRegistry.h"

void registerMeScreens(KWScreenRegistry& registry) {
    registry.registerClass<KWMicEducationViewController>("KWMicEducationViewController");
    // The article page with what the list sets: "eduTitle", "eduImage", "eduContent" and "eId".
    registry.registerClass("JTEducateViewController", [](const platform::Json& properties) {
        return JTEducateViewController::create(properties);
    });
    registry.registerClass<KWMyViewController>("KWMyViewController");
    // The student's "more" tab starts its unread-message poll as it is made.
    registry.registerClass("KWMyStudentViewController",
                           [](const platform::Json&) { return KWMyStudentViewController::create(); });
    registry.registerClass<myMessageViewController>("myMessageViewController");
}
