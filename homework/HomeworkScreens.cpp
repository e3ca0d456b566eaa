#include "homework/HomeworkScreens.h"

#include "homework/DetailViewController.h"
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "homework/PomavDetailsExamineViewController.h"
#include "homework/PomavDetailsViewController.h"
#include "homework/PomavTaskReleaseViewController.h"
#include "homework/SelectClassViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

namespace {

std::vector<std::string> texts(const platform::Json& properties, const char* key) {
    std::vector<std::string> out;
    for (const auto& item : platform::json::array(properties, key))
        out.push_back(platform::json::text(item));
    return out;
}

} // namespace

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
        detail->setGraClass(texts(properties, "GraClass"));
        detail->setDic(platform::json::object(properties, "dic"));
        return detail;
    });
    // The review of who finished: "tagID" (the kind), "taskStId" (the homework id), "classID" (its class codes
    // joined with ","), "classGrad" (the same, one by one), "taskContent" (its text), "GraClass", "dic".
    registry.registerClass("PomavDetailsExamineViewController", [](const platform::Json& properties) {
        auto review = std::make_shared<PomavDetailsExamineViewController>();
        review->setTagID(platform::json::text(properties, "tagID"));
        review->setTaskStId(platform::json::text(properties, "taskStId"));
        review->setClassID(platform::json::text(properties, "classID"));
        review->setClassGrad(texts(properties, "classGrad"));
        review->setTaskContent(platform::json::text(properties, "taskContent"));
        review->setGraClass(texts(properties, "GraClass"));
        review->setDic(platform::json::object(properties, "dic"));
        return review;
    });
    // The home page's homework detail: "buttonTag" (the kind), "taskTypeId" (the homework id), "GraClass",
    // "dic".
    registry.registerClass("PomavDetailsViewController", [](const platform::Json& properties) {
        auto detail = std::make_shared<PomavDetailsViewController>();
        detail->setHidesBottomBarWhenPushed(true);
        detail->setButtonTag(platform::json::text(properties, "buttonTag"));
        detail->setTaskTypeId(platform::json::text(properties, "taskTypeId"));
        detail->setGraClass(texts(properties, "GraClass"));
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
