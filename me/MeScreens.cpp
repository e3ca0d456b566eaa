#include "me/MeScreens.h"

#include "me/KWHomePageViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/KWMyStudentViewController.h"
#include "me/KWMyViewController.h"
#include "me/PomavTaskClassViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

#include <string>
#include <vector>

void registerMeScreens(KWScreenRegistry& registry) {
    registry.registerClass<KWMicEducationViewController>("KWMicEducationViewController");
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
}
