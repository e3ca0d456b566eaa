/*
 * Gives one shared user record per running context and fills it from the stored settings.
 */
#include "app/KWUserInfomation.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"

std::shared_ptr<KWUserInfomation> KWUserInfomation::shareInstance() {
    return platform::Context::current().shared<KWUserInfomation>();
}

// Each call overwrites all three fields, so values loaded earlier never survive a reload.
void KWUserInfomation::loadFromSettings() {
    auto& settings = platform::Context::current().settings();
    userId_ = settings.string("userID");
    userType_ = settings.string("userType");
    dic_ = settings.value("UserDic");
}
