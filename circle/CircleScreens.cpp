#include "circle/CircleScreens.h"

#include "circle/DQAssetsPickerController.h"
#include "circle/KWnoticOfOneViewController.h"
#include "circle/NRClassesViewController.h"
#include "circle/NRComposePhotosViewController.h"
#include "circle/NRTrendsBigPhotosView.h"
#include "circle/SendPara.h"
#include "circle/myNotificationView.h"
#include "circle/noticeDetailViewController.h"
#include "circle/sendMessageView.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "ui/KWPhotoViewer.h"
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
    // The personal notice with "GraClass" (class names), "gClassStr" (all codes joined, then each) and "dic".
    registry.registerClass("KWnoticOfOneViewController", [](const platform::Json& properties) {
        auto notice = std::make_shared<KWnoticOfOneViewController>();
        std::vector<std::string> names, codes;
        for (const auto& name : platform::json::array(properties, "GraClass"))
            names.push_back(platform::json::text(name));
        for (const auto& code : platform::json::array(properties, "gClassStr"))
            codes.push_back(platform::json::text(code));
        notice->setGraClass(names);
        notice->setGClassStr(std::move(codes));
        notice->setDic(platform::json::object(properties, "dic"));
        return notice;
    });
    registry.registerClass<NRComposePhotosViewController>("NRComposePhotosViewController");
    registry.registerClass("DQAssetsPickerController", [](const platform::Json& properties) {
        auto picker = DQAssetsPickerController::create();
        if (properties.contains("maximumNumberOfSelection"))
            picker->setMaximumNumberOfSelection(platform::json::intValue(properties["maximumNumberOfSelection"]));
        return picker;
    });
    KWPhotoViewer::supply([](const platform::Rect& frame, const std::vector<KWPhotoViewer::Picture>& pictures,
                             int selectIndex, double saveButtonLift) {
        std::vector<SendPara> items(pictures.size());
        for (std::size_t i = 0; i < pictures.size(); ++i)
            items[i].seturl(pictures[i].smallurl, pictures[i].bigurl);
        auto viewer = NRTrendsBigPhotosView::create(frame);
        viewer->setScrollViewBigPhotos(items, selectIndex);
        if (auto save = viewer->saveButton()) {
            platform::Rect moved = save->frame();
            moved.origin.y -= saveButtonLift;
            save->setFrame(moved);
        }
        return viewer;
    });
}
