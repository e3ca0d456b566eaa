#include "homework/HomeworkScreens.h"

#include "homework/KWHomeWorkStudentViewController.h"
#include "homework/KWHomeWorkViewController.h"
#include "ui/KWScreenRegistry.h"

void registerHomeworkScreens(KWScreenRegistry& registry) {
    registry.registerClass<KWHomeWorkViewController>("KWHomeWorkViewController");
    registry.registerClass<KWHomeWorkStudentViewController>("KWHomeWorkStudentViewController");
}
