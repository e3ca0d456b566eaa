#include "platform/sdk/Pasteboard.h"

#include "platform/core/Context.h"

namespace platform {

std::shared_ptr<Pasteboard> Pasteboard::general() {
    return Context::current().shared<Pasteboard>();
}

std::string Pasteboard::string() const {
    std::lock_guard lock(mutex_);
    return string_;
}

void Pasteboard::setString(std::string text) {
    std::lock_guard lock(mutex_);
    string_ = std::move(text);
}

} // namespace platform
