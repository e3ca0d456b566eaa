#include "media/SoundPlayViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/KWNotificationNames.h"
#include "services/KWSettingsKeys.h"
#include "services/Singleton.h"

using namespace platform;

SoundPlayViewController::SoundPlayViewController() {
    setTitle("");
    navigationItem()->setHidesBackButton(true);
}

void SoundPlayViewController::btnChuan() {
    if (Context::current().settings().string(KWUserTypeKey) == "1") {
        showErrorHUD(kStudentWait);
        return;
    }
    stopPlayer();
    auto nav = navigationController();
    if (nav)
        nav->setNavigationBarHidden(false, false);
    Singleton::getInstance()->setAudioUrl1(_strPathUrl());
    Context::current().notifications().post(KWMediaHandOverNotification);
    log("ffffffff=={}", _strPathUrl());
    if (nav && nav->viewControllers().size() > 1)
        nav->popToViewController(nav->viewControllers()[1], true);
}
