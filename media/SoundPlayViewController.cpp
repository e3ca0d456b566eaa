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
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    Singleton::getInstance()->setAudioUrl1(_strPathUrl());
    Context::current().notifications().post(KWMediaHandOverNotification);
    log("ffffffff=={}", _strPathUrl());
    popToSecondScreen();
}
