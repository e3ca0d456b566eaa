#include "resources/ResourceScreens.h"

#include "resources/KWMobilePhoneResourceViewController.h"
#include "ui/KWScreenRegistry.h"

void registerResourceScreens(KWScreenRegistry& registry) {
    // The teacher's resource library, which the "more" tab opens.
    registry.registerClass<KWMobilePhoneResourceViewController>("KWMobilePhoneResourceViewController");
}
