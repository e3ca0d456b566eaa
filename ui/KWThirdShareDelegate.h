#pragma once

#include "platform/core/Json.h"

// What the share panel asks of the application's delegate: the share itself. `target` is the tapped
// button's tag (0 QQ Zone, 1 WeChat chat, 2 WeChat moments, 3 copy the link), `info` the panel's share
// dictionary ("url", "title", "content", "image").
class KWThirdShareDelegate {
public:
    virtual ~KWThirdShareDelegate() = default;
    virtual void shareToThirdPlat(int target, const platform::Json& info) = 0;
};
