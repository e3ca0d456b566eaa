/*
 * Gives each running context its one shared-HUD holder.
 */
#include "ui/KWSharedHUD.h"

#include "platform/core/Context.h"
#include "platform/ui/ProgressHUD.h"

std::shared_ptr<KWSharedHUD> KWSharedHUD::shareInstance() {
    return platform::Context::current().shared<KWSharedHUD>();
}
