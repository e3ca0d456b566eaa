#include "ui/KWPictureWork.h"

#include <mutex>

namespace {

std::mutex hookMutex;
std::shared_ptr<const std::function<void()>> hook;

} // namespace

void KWPictureWork::entered() {
    std::shared_ptr<const std::function<void()>> current;
    {
        std::lock_guard lock(hookMutex);
        current = hook;
    }
    if (current && *current)
        (*current)();
}

void KWPictureWork::setEntered(std::function<void()> newHook) {
    std::lock_guard lock(hookMutex);
    hook = newHook ? std::make_shared<const std::function<void()>>(std::move(newHook)) : nullptr;
}
