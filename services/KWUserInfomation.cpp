/*
 * Keeps the user fields, one instance per app context, and refills them from the settings.
 * loadFromSettings overwrites all three fields, so values set through the setters last only until
 * the next load.
 */
#include "services/KWUserInfomation.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "services/KWSettingsKeys.h"

std::shared_ptr<KWUserInfomation> KWUserInfomation::shareInstance() {
    return platform::Context::current().shared<KWUserInfomation>();
}

void KWUserInfomation::loadFromSettings() {
    auto& settings = platform::Context::current().settings();
    userId_ = settings.string(KWUserIDKey);
    userType_ = settings.string(KWUserTypeKey);
    dic_ = settings.value(KWUserDicKey);
}
