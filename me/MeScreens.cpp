#include "me/MeScreens.h"

#include "me/FeedbackViewController.h"
#include "me/JTEducateViewController.h"
#include "me/KWAboutViewController.h"
#include "me/KWAppProfileViewController.h"
#include "me/KWAppProtocolViewController.h"
#include "me/KWCourseClassViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/KWMyStudentViewController.h"
#include "me/KWMyViewController.h"
#include "me/myMessageViewController.h"
#include "me/settingStudentViewController.h"
#include "me/settingViewController.h"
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
    // The personal centre's own screens, which the "more" tabs open.
    registry.registerClass<KWCourseClassViewController>("KWCourseClassViewController");
    registry.registerClass<settingViewController>("settingViewController");
    registry.registerClass<settingStudentViewController>("settingStudentViewController");
    registry.registerClass<KWAboutViewController>("KWAboutViewController");
    registry.registerClass<FeedbackViewController>("FeedbackViewController");
    registry.registerClass<KWAppProfileViewController>("KWAppProfileViewController");
    registry.registerClass<KWAppProtocolViewController>("KWAppProtocolViewController");
}
