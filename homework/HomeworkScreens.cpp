#include "homework/HomeworkScreens.h"

#include "homework/DetailViewController.h"
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "homework/PomavTaskReleaseViewController.h"
#include "homework/SelectClassViewController.h"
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
    // The publish screen with what its opener sets: "taskOrMessage" ("作业" or "通知"), "buttonTag" (the kind of
    // a homework), and from the home page's chooser "graClDic" and "dic".
    registry.registerClass("PomavTaskReleaseViewController", [](const platform::Json& properties) {
        auto publish = std::make_shared<PomavTaskReleaseViewController>();
        publish->setHidesBottomBarWhenPushed(true);
        publish->setTaskOrMessage(platform::json::text(properties, "taskOrMessage"));
        publish->setButtonTag(platform::json::text(properties, "buttonTag"));
        publish->setGraClDic(platform::json::object(properties, "graClDic"));
        publish->setDic(platform::json::object(properties, "dic"));
        return publish;
    });
    // The class selection with "GraClass" (class names), "classId" (their codes), "taskOrMessage" and "buttonTag".
    registry.registerClass("SelectClassViewController", [](const platform::Json& properties) {
        auto select = std::make_shared<SelectClassViewController>();
        auto texts = [&](const char* key) {
            std::vector<std::string> out;
            for (const auto& item : platform::json::array(properties, key))
                out.push_back(platform::json::text(item));
            return out;
        };
        select->setGraClass(texts("GraClass"));
        select->setClassId(texts("classId"));
        select->setTaskOrMessage(platform::json::text(properties, "taskOrMessage"));
        select->setButtonTag(platform::json::text(properties, "buttonTag"));
        return select;
    });
}
