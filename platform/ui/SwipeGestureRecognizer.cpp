#include "platform/ui/SwipeGestureRecognizer.h"

namespace platform {

SwipeGestureRecognizer::SwipeGestureRecognizer(std::function<void(SwipeGestureRecognizer&)> action) {
    if (action)
        addAction(
            [action = std::move(action)](GestureRecognizer& g) { action(static_cast<SwipeGestureRecognizer&>(g)); });
}

} // namespace platform
