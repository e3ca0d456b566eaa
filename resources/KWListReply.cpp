#include "resources/KWListReply.h"

bool KWListReply::take(const platform::FormRequest& request, KWRequest::StateRule rule) {
    auto reply = KWRequest::replyObject(request);
    reply_ = reply ? std::move(*reply) : platform::Json();
    return KWRequest::isSuccess(reply_, rule);
}

const platform::Json* KWListReply::item(int index) const {
    const platform::Json& items = list();
    if (index < 0 || std::size_t(index) >= items.size())
        return nullptr;
    return &items[std::size_t(index)];
}
