#include "ui/KWAnswerPlayer.h"

#include "platform/core/Log.h"
#include "ui/KWSupplied.h"

void KWAnswerPlayer::supply(Factory factory) {
    KWSupplied<Factory>::set(std::move(factory));
}

std::shared_ptr<KWAnswerPlayer> KWAnswerPlayer::make() {
    const auto& factory = KWSupplied<Factory>::get();
    if (!factory) {
        platform::log("no answer player supplied");
        return nullptr;
    }
    return factory();
}
