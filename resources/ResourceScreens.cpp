#include "resources/ResourceScreens.h"

#include "platform/core/Json.h"
#include "resources/KWMobilePhoneResourceViewController.h"
#include "resources/KWchooseCourseViewController.h"
#include "ui/KWScreenRegistry.h"

namespace {

std::vector<std::string> texts(const platform::Json& list) {
    std::vector<std::string> items;
    if (list.is_array())
        for (const auto& item : list)
            items.push_back(platform::json::text(item));
    return items;
}

} // namespace

void registerResourceScreens(KWScreenRegistry& registry) {
    // The teacher's resource library, which the "more" tab opens.
    registry.registerClass<KWMobilePhoneResourceViewController>("KWMobilePhoneResourceViewController");
    // The edition chooser, with what its opener files: "_audioUrl", "_videoUrl", "_array" (album asset URLs
    // or picture files), or the "fileID" of a filed resource to move.
    registry.registerClass("KWchooseCourseViewController", [](const platform::Json& properties) {
        auto chooser = std::make_shared<KWchooseCourseViewController>();
        chooser->setFileID(platform::json::text(properties, "fileID"));
        chooser->set_array(texts(platform::json::member(properties, "_array")));
        chooser->set_videoUrl(platform::json::text(properties, "_videoUrl"));
        chooser->set_audioUrl(platform::json::text(properties, "_audioUrl"));
        return chooser;
    });
}
