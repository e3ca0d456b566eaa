#include "media/KWStudentUpMode.h"

#include "platform/core/Context.h"

std::shared_ptr<KWStudentUpMode> KWStudentUpMode::shareInstance() {
    return platform::Context::current().shared<KWStudentUpMode>([] { return std::make_shared<KWStudentUpMode>(); });
}
