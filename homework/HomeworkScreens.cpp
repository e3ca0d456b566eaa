#include "homework/HomeworkScreens.h"

#include "homework/DetailViewController.h"
#include "homework/ImageSeeViewController.h"
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "homework/PomavDetailPreviewViewController.h"
#include "homework/PomavDetailsExamineViewController.h"
#include "homework/PomavDetailsViewController.h"
#include "homework/PomavTaskReleaseViewController.h"
#include "homework/SelectClassViewController.h"
#include "platform/core/Json.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/Image.h"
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
    // The answer preview with one of: "_image" (a camera photo's file), "videoUrl" (a camera movie, with its
    // still as "_image" when the opener made one), "_array" (album asset URLs; those no longer in the album are left
    // out).
    registry.registerClass("ImageSeeViewController", [](const platform::Json& properties) {
        auto preview = std::make_shared<ImageSeeViewController>();
        preview->view(); // loading the view empties the assets: they are set after it
        if (const std::string photo = platform::json::text(properties, "_image"); !photo.empty())
            preview->set_image(platform::Image::fromFile(photo));
        preview->setVideoUrl(platform::json::text(properties, "videoUrl"));
        // A movie that came without its still (the detail's camera): the picture at one second.
        if (!preview->_image() && !preview->videoUrl().empty())
            preview->set_image(platform::VideoExport::still(preview->videoUrl(), 1, 600, 450));
        ImageSeeViewController::Assets assets;
        for (const auto& url : platform::json::array(properties, "_array"))
            if (auto asset = platform::PhotoAlbum::shared()->assetForURL(platform::json::text(url)))
                assets.push_back(asset);
        preview->set_array(std::move(assets));
        return preview;
    });
    // The attachment preview with "taskType", "mp3Path" (address or local path), "userUid", "taskId",
    // "save" (true: the picture may be saved) and, for a review message, the review's "comment".
    registry.registerClass("PomavDetailPreviewViewController", [](const platform::Json& properties) {
        auto preview = std::make_shared<PomavDetailPreviewViewController>();
        preview->setTaskType(platform::json::text(properties, "taskType"));
        preview->setMp3Path(platform::json::text(properties, "mp3Path"));
        preview->setUserUid(platform::json::text(properties, "userUid"));
        preview->setTaskId(platform::json::text(properties, "taskId"));
        preview->setComment(platform::json::text(properties, "comment"));
        const auto& save = platform::json::member(properties, "save");
        preview->setSave(save.is_boolean() ? save.get<bool>() : platform::json::intValue(save) != 0);
        return preview;
    });
}
