#include "homework/HomeworkScreens.h"

#include "homework/DetailViewController.h"
#include "homework/ImageSeeViewController.h"
#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "homework/PomavDetailPreviewViewController.h"
#include "platform/core/Json.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/Image.h"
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
    // "save" (true: the picture may be saved) and, for an opener without an address, the record's "bigurl".
    registry.registerClass("PomavDetailPreviewViewController", [](const platform::Json& properties) {
        auto preview = std::make_shared<PomavDetailPreviewViewController>();
        preview->setTaskType(platform::json::text(properties, "taskType"));
        preview->setMp3Path(platform::json::text(properties, "mp3Path"));
        preview->setUserUid(platform::json::text(properties, "userUid"));
        preview->setTaskId(platform::json::text(properties, "taskId"));
        preview->setBigurl(platform::json::text(properties, "bigurl"));
        const auto& save = platform::json::member(properties, "save");
        preview->setSave(save.is_boolean() ? save.get<bool>() : platform::json::intValue(save) != 0);
        return preview;
    });
}
