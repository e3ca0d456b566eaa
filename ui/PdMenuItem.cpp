#include "ui/PdMenuItem.h"

#include "platform/ui/Image.h"

#include <fmt/format.h>

#include <future>

PdMenuItem::PdMenuItem(std::string title, std::shared_ptr<platform::Image> image, std::weak_ptr<void> target,
                       Action action)
    : title_(std::move(title)), image_(std::move(image)), target_(std::move(target)), action_(std::move(action)) {}

std::shared_ptr<PdMenuItem> PdMenuItem::menuItem(std::string title, std::shared_ptr<platform::Image> image,
                                                 std::weak_ptr<void> target, Action action) {
    return std::make_shared<PdMenuItem>(std::move(title), std::move(image), std::move(target), std::move(action));
}

bool PdMenuItem::enabled() const {
    return !target_.expired() && action_ != nullptr;
}

void PdMenuItem::performAction() {
    auto target = target_.lock();
    if (!target || !action_)
        return;
    auto self = shared_from_this();
    if (mainQueue_.isMainThread()) {
        action_(target, *this);
        return;
    }
    // From another thread: run on the main loop and wait. A loop torn down before it ran the call (or an
    // app already gone) drops the task and with it the promise, which ends the wait.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    mainQueue_.async([self, target, done] {
        self->action_(target, *self);
        done->set_value();
    });
    try {
        finished.get();
    } catch (const std::future_error&) {
    }
}

std::string PdMenuItem::description() const {
    return fmt::format("<PdMenuItem #{} {}>", static_cast<const void*>(this), title_);
}
