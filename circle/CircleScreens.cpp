#include "circle/CircleScreens.h"

#include "circle/DQAssetsPickerController.h"
#include "circle/NRClassesViewController.h"
#include "circle/myNotificationView.h"
#include "circle/noticeDetailViewController.h"
#include "circle/sendMessageView.h"
#include "circle/NRComposePhotosViewController.h"
#include "platform/core/Json.h"
#include "ui/KWScreenRegistry.h"

void registerCircleScreens(KWScreenRegistry& registry) {
    registry.registerClass<NRClassesViewController>("NRClassesViewController");
    registry.registerClass<myNotificationView>("myNotificationView");
    registry.registerClass<sendMessageView>("sendMessageView");
    registry.registerClass("noticeDetailViewController", [](const platform::Json& properties) {
        auto detail = std::make_shared<noticeDetailViewController>();
        detail->setNoticeId(platform::json::text(properties, "noticeId"));
        return detail;
    });
    registry.registerClass<NRComposePhotosViewController>("NRComposePhotosViewController");
    registry.registerClass("DQAssetsPickerController", [](const platform::Json& properties) {
        auto picker = DQAssetsPickerController::create();
        if (properties.contains("maximumNumberOfSelection"))
            picker->setMaximumNumberOfSelection(platform::json::intValue(properties["maximumNumberOfSelection"]));
        return picker;
    });
}
