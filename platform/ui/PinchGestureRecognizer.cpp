#include "platform/ui/PinchGestureRecognizer.h"

namespace platform {

PinchGestureRecognizer::PinchGestureRecognizer(std::function<void(PinchGestureRecognizer&)> action) {
    if (action)
        addAction(
            [action = std::move(action)](GestureRecognizer& g) { action(static_cast<PinchGestureRecognizer&>(g)); });
}

} // namespace platform
