#include "me/MeScreens.h"

#include "me/FeedbackViewController.h"
#include "me/JTEducateViewController.h"
#include "me/KWAboutViewController.h"
#include "me/KWAppProfileViewController.h"
#include "me/KWAppProtocolViewController.h"
#include "me/KWCourseClassViewController.h"
#include "me/KWHomePageViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/KWMyStudentViewController.h"
#include "me/KWMyViewController.h"
#include "me/PomavTaskClassViewController.h"
#include "me/myMessageViewController.h"
#include "me/settingStudentViewController.h"
#include "me/settingViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

#include <string>
#include <vector>

void registerMeScreens(KWScreenRegistry& registry) {
    registry.registerClass<KWMicEducationViewController>("KWMicEducationViewController");
    // The article page with what the list sets: "eduTitle", "eduImage", "eduContent" and "eId".
    registry.registerClass("JTEducateViewController", [](const platform::Json& properties) {
        return JTEducateViewController::create(properties);
    });
    registry.registerClass<KWMyViewController>("KWMyViewController");
    // The teacher home page, which no screen opens; its chooser with what the home page sets: "taskOrMessage",
    // "buttonTag", "GraClass" (class names) and "dic" (class name to code).
    registry.registerClass<KWHomePageViewController>("KWHomePageViewController");
    registry.registerClass("PomavTaskClassViewController", [](const platform::Json& properties) {
        auto chooser = std::make_shared<PomavTaskClassViewController>();
        chooser->setTaskOrMessage(platform::json::text(properties, "taskOrMessage"));
        chooser->setButtonTag(platform::json::text(properties, "buttonTag"));
        std::vector<std::string> names;
        for (const auto& name : platform::json::array(properties, "GraClass"))
            names.push_back(platform::json::text(name));
        chooser->setGraClass(std::move(names));
        chooser->setDic(platform::json::object(properties, "dic"));
        return chooser;
    });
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
