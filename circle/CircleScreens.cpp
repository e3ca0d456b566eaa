#include "circle/CircleScreens.h"

#include "circle/NRClassesViewController.h"
#include "ui/KWScreenRegistry.h"

void registerCircleScreens(KWScreenRegistry& registry) {
    registry.registerClass<NRClassesViewController>("NRClassesViewController");
}
