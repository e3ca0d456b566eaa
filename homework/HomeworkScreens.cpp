#include "homework/HomeworkScreens.h"

#include "homework/DetailViewController.h"
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

void registerHomeworkScreens(KWScreenRegistry& registry) {
    registry.registerClass<KWHomeWorkViewController>("KWHomeWorkViewController");
    registry.registerClass<KWHomeWorkStudentViewController>("KWHomeWorkStudentViewController");
    // The homework detail with what its opener sets: "taskid", "buttonTag" (the kind, "21" / "22" / "23"), and
    // for the teacher's list "GraClass" (class names) and "dic" (class code to class name).
    registry.registerClass("DetailViewController", [](const platform::Json& properties) {
        auto detail = std::make_shared<DetailViewController>();
        detail->setHidesBottomBarWhenPushed(true);
        detail->setTaskid(platform::json::text(properties, "taskid"));
        detail->setButtonTag(platform::json::text(properties, "buttonTag"));
        std::vector<std::string> names;
        for (const auto& name : platform::json::array(properties, "GraClass"))
            names.push_back(platform::json::text(name));
        detail->setGraClass(std::move(names));
        detail->setDic(platform::json::object(properties, "dic"));
        return detail;
    });
}
